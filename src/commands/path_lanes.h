#pragma once
// Workers for the file commands: commands on one path run one after another in the order they
// were given (a read after a write sees what was written), commands on different paths side by
// side, and none of them on the window's thread.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "commands/task_pool.h"

namespace tesselon {

class PathLanes {
public:
  // Zero workers picks a small number from the machine's cores.
  explicit PathLanes(unsigned workers = 0) : pool_(workers) {}
  PathLanes(const PathLanes&) = delete;
  PathLanes& operator=(const PathLanes&) = delete;

  // Queues a task behind the earlier tasks of the same path. Tasks must not throw.
  void spawn(const std::string& path, std::function<void()> task);

private:
  void run_lane(const std::string& path);

  std::mutex mutex_;
  // Each path's tasks, the running one first; a path has an entry while it has tasks.
  std::unordered_map<std::string, std::deque<std::function<void()>>> lanes_;
  // Last, so that it is torn down first: its workers finish their lanes while these still exist.
  TaskPool pool_;
};

}  // namespace tesselon
