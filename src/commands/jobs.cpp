#include "commands/jobs.h"

#include <signal.h>

namespace tesselon {

void Jobs::insert(const std::string& id, pid_t pid) {
  std::lock_guard lock(mutex_);
  running_.insert_or_assign(id, pid);
}

bool Jobs::remove(const std::string& id) {
  std::lock_guard lock(mutex_);
  return running_.erase(id) > 0;
}

bool Jobs::cancel(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto entry = running_.find(id);
  if (entry == running_.end()) return false;
  const pid_t group = entry->second;
  running_.erase(entry);
  // Each job's FFmpeg leads a process group of its own; kill() does not block.
  ::kill(-group, SIGKILL);
  return true;
}

bool Jobs::contains(const std::string& id) const {
  std::lock_guard lock(mutex_);
  return running_.contains(id);
}

}  // namespace tesselon
