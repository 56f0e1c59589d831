#pragma once
// The table of running FFmpeg jobs: job id -> the process id of the job's FFmpeg, behind one lock.
// It is the only state the commands share.

#include <sys/types.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace tesselon {

class Jobs {
public:
  Jobs() = default;
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  // Records a started job; an entry with the same id is overwritten.
  void insert(const std::string& id, pid_t pid);

  // Removes the entry; returns whether there was one. The job's runner calls this before it
  // reaps its child, which is what makes cancel() safe.
  bool remove(const std::string& id);

  // Removes the entry and kills the whole process group it names. The kill happens under the
  // lock: the runner reaps its child only after its own remove(), so the id still belongs to the
  // job's FFmpeg (alive or an unreaped zombie) and can never reach an unrelated process.
  bool cancel(const std::string& id);

  bool contains(const std::string& id) const;

private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, pid_t> running_;
};

}  // namespace tesselon
