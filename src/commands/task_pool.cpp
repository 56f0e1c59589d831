/*
 * Workers take tasks from one queue in order, while a blocking task gets its own thread, kept in a
 * list until it is joined. Such a thread marks its slot finished, and a later spawn_blocking or
 * the destructor joins it. One mutex guards the queue, the stop flag and the list; tasks and joins
 * run outside it.
 */
#include "commands/task_pool.h"

#include <algorithm>

namespace tesselon {

TaskPool::TaskPool(unsigned workers) {
  // Half of 16 cores is 8, held to 4; an unknown core count reads as 0 and gives 2.
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u);
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  // The workers are done and the dispatcher no longer runs, so no blocking thread starts now.
  std::list<BlockingThread> remaining;
  {
    std::lock_guard lock(mutex_);
    remaining.swap(blocking_);
  }
  for (BlockingThread& blocking : remaining) blocking.thread.join();
}

void TaskPool::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::spawn_blocking(std::function<void()> task) {
  join_finished_blocking_threads();
  // Held until slot.thread is assigned, so a task that ends at once cannot mark its slot finished,
  // and have it joined, before the handle is there.
  std::lock_guard lock(mutex_);
  BlockingThread& slot = blocking_.emplace_back();
  try {
    slot.thread = std::thread([this, &slot, task = std::move(task)] {
      try {
        task();
      } catch (...) {
      }
      std::lock_guard done(mutex_);
      slot.finished = true;
    });
  } catch (...) {
    blocking_.pop_back();
    throw;
  }
}

void TaskPool::join_finished_blocking_threads() {
  std::list<BlockingThread> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = blocking_.begin(); it != blocking_.end();) {
      auto next = std::next(it);
      if (it->finished) finished.splice(finished.end(), blocking_, it);
      it = next;
    }
  }
  for (BlockingThread& blocking : finished) blocking.thread.join();
}

void TaskPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // An empty queue here means stopping: tasks still queued at shutdown are run first.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (...) {
    }
  }
}

}  // namespace tesselon
