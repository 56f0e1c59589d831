/*
 * Follows a job from waiting to running to gone, under one mutex. enter() adds an entry with group
 * 0, start() puts the real process group in it, and remove(), cancel() or close() takes it out;
 * whichever of these comes first wins, and the others then find nothing.
 */
#include "commands/jobs.h"

#include <signal.h>

namespace tesselon {

Jobs::Enter Jobs::enter(const std::string& id, std::function<void()> cancelled_while_waiting) {
  std::lock_guard lock(mutex_);
  if (closed_) return Enter::closed;
  return entries_.try_emplace(id, Entry{0, std::move(cancelled_while_waiting)}).second ? Enter::entered : Enter::duplicate;
}

Jobs::Start Jobs::start(const std::string& id, const std::function<std::optional<pid_t>()>& start_child) {
  std::lock_guard lock(mutex_);
  auto entry = entries_.find(id);
  if (closed_ || entry == entries_.end()) return Start::cancelled;
  // The mutex is held here and is not recursive, so start_child must not call back into this
  // table.
  const std::optional<pid_t> group = start_child();
  if (!group) {
    entries_.erase(entry);
    return Start::failed;
  }
  // The callback goes with the waiting state: from here on a cancel kills the group and calls
  // nothing.
  entry->second = Entry{*group, nullptr};
  return Start::started;
}

bool Jobs::remove(const std::string& id) {
  std::lock_guard lock(mutex_);
  return entries_.erase(id) > 0;
}

bool Jobs::cancel(const std::string& id) {
  std::function<void()> answer_waiting;
  {
    std::lock_guard lock(mutex_);
    auto entry = entries_.find(id);
    if (entry == entries_.end()) return false;
    const pid_t group = entry->second.group;
    answer_waiting = std::move(entry->second.cancelled_while_waiting);
    entries_.erase(entry);
    // Each job's FFmpeg leads a process group of its own; kill() does not block.
    if (group > 0) ::kill(-group, SIGKILL);
  }
  if (answer_waiting) answer_waiting();
  return true;
}

void Jobs::close() {
  std::vector<std::function<void()>> answer_waiting;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (auto& [id, entry] : entries_) {
      // Group 0 must be skipped: kill() with 0 would signal this program's own process group.
      if (entry.group > 0) ::kill(-entry.group, SIGKILL);
      if (entry.cancelled_while_waiting) answer_waiting.push_back(std::move(entry.cancelled_while_waiting));
    }
    entries_.clear();
  }
  for (auto& answer : answer_waiting) answer();
}

bool Jobs::contains(const std::string& id) const {
  std::lock_guard lock(mutex_);
  return entries_.contains(id);
}

}  // namespace tesselon
