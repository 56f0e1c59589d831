#include "commands/path_lanes.h"

namespace tesselon {

void PathLanes::spawn(const std::string& path, std::function<void()> task) {
  bool start_lane = false;
  {
    std::lock_guard lock(mutex_);
    auto& lane = lanes_[path];
    lane.push_back(std::move(task));
    start_lane = lane.size() == 1;
  }
  // One worker at a time drains a lane, so the lane's order is kept.
  if (start_lane) pool_.spawn([this, path] { run_lane(path); });
}

void PathLanes::run_lane(const std::string& path) {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      task = std::move(lanes_.at(path).front());  // its place stays, empty, until it has run
    }
    try {
      task();
    } catch (...) {
    }
    std::lock_guard lock(mutex_);
    auto lane = lanes_.find(path);
    lane->second.pop_front();
    if (lane->second.empty()) {
      lanes_.erase(lane);
      return;
    }
  }
}

}  // namespace tesselon
