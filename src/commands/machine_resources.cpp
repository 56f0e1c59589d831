/*
 * Gathers memory and core counts into one answer; a failed memory reading gives its error text
 * instead.
 */
#include "commands/host_commands.h"
#include "platform/memory.h"

namespace tesselon {

Answer machine_resources() {
  const auto memory = platform::machine_memory();
  if (!memory) return std::unexpected(memory.error());
  return Json{{"available", memory->available_bytes}, {"total", memory->total_bytes}, {"cores", platform::usable_cores()}};
}

}  // namespace tesselon
