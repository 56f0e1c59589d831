#pragma once
// The host's asynchronous runtime: a few worker threads for tasks that answer later, and a
// thread of its own for each task that waits on a long-running child.

#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace tesselon {

class TaskPool {
public:
  // Zero workers picks a small number from the machine's cores.
  explicit TaskPool(unsigned workers = 0);
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Runs every queued task and waits for every running one, blocking ones included (an FFmpeg
  // job runs until FFmpeg ends). A process that must not wait ends itself with the pool alive.
  ~TaskPool();

  // Queues a task for the workers. Tasks must not throw; an escaping exception is dropped.
  void spawn(std::function<void()> task);

  // Runs a task that blocks for long on a new thread, so it holds no worker. Throws
  // std::system_error when the thread cannot be created.
  void spawn_blocking(std::function<void()> task);

private:
  struct BlockingThread {
    std::thread thread;
    bool finished = false;
  };

  void work();
  void join_finished_blocking_threads();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::list<BlockingThread> blocking_;
};

}  // namespace tesselon
