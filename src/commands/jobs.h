#pragma once
// The table of FFmpeg jobs: job id -> the process group of the job's FFmpeg, behind one lock. An
// id is entered when the page asks for the job, so a cancel sent right after the request finds
// it even while the job waits for its turn; the process group is added when FFmpeg has started.
// It is the only state the commands share.

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tesselon {

// What a cancelled job answers.
inline constexpr std::string_view cancelled_job_text = "Cancelled";

class Jobs {
public:
  Jobs() = default;
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  // Enters a job that is waiting to start, unless its id is already entered (two jobs of one id
  // would take each other's entry) or the table is closed. `cancelled_while_waiting` is called,
  // outside the lock, when the job is cancelled before it has started: it answers for the job,
  // which will then never start.
  enum class Enter { entered, duplicate, closed };
  Enter enter(const std::string& id, std::function<void()> cancelled_while_waiting);

  enum class Start { started, cancelled, failed };
  // Starts the job's FFmpeg through `start_child` (which returns its process group, or nothing
  // when it could not be started) unless the job was cancelled while it waited or the table was
  // closed. Runs under the lock, so that no cancel or close falls between the start and the
  // entry; starting a child takes milliseconds. A job that failed to start leaves the table.
  Start start(const std::string& id, const std::function<std::optional<pid_t>()>& start_child);

  // Removes the entry; returns whether there was one. The job's runner calls this before it
  // reaps its child, which is what makes cancel() safe.
  bool remove(const std::string& id);

  // Removes the entry and kills the whole process group it names, if the job has started. The
  // kill happens under the lock: the runner reaps its child only after its own remove(), so the
  // id still belongs to the job's FFmpeg (alive or an unreaped zombie) and can never reach an
  // unrelated process.
  bool cancel(const std::string& id);

  // Cancels every job, waiting or running, and starts none from now on: the program is ending,
  // and its FFmpeg children must not outlive it.
  void close();

  bool contains(const std::string& id) const;

private:
  mutable std::mutex mutex_;
  struct Entry {
    pid_t group = 0;  // 0 while the job waits for its turn
    std::function<void()> cancelled_while_waiting;
  };
  std::unordered_map<std::string, Entry> entries_;
  bool closed_ = false;
};

}  // namespace tesselon
