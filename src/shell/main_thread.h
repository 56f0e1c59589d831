#pragma once
// Running work on the thread that owns the default main context (the window's thread).

#include <functional>

namespace shell {

// Runs `work` now when called on the thread that runs the default main context, otherwise queues
// it there. Queued work runs in the order it was posted, and what it captured is destroyed on the
// main thread once it has run.
void run_on_main(std::function<void()> work);

}  // namespace shell
