#include <system_error>

#include "commands/host_commands.h"
#include "commands/task_pool.h"
#include "platform/desktop.h"

namespace tesselon {

// Answers at once whatever happens: asking the file manager may take seconds, so that happens on
// a thread of its own, never on the window's thread nor on a worker that probes are waiting for.
Answer reveal(const std::string& path, TaskPool& tasks) {
  try {
    tasks.spawn_blocking([path] { platform::show_in_file_manager(path); });
  } catch (const std::system_error&) {
    // No thread to ask on: the file is not shown, as when no file manager answers.
  }
  return nullptr;
}

}  // namespace tesselon
