#include "commands/host_commands.h"
#include "commands/task_pool.h"
#include "platform/desktop.h"

namespace tesselon {

// Answers at once whatever happens: asking the file manager may take seconds, so that happens on
// a worker and never holds the window's thread.
shell::Answer reveal(const std::string& path, TaskPool& tasks) {
  tasks.spawn([path] { platform::show_in_file_manager(path); });
  return nullptr;
}

}  // namespace tesselon
