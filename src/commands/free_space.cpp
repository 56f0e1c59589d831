/*
 * Answers the free bytes as a plain number, or the system's text for the error.
 */
#include "commands/host_commands.h"
#include "platform/files.h"
#include "platform/os_error.h"

namespace tesselon {

Answer free_space(const std::string& folder) {
  const auto bytes = platform::free_bytes(folder);
  if (!bytes) return std::unexpected(platform::os_error_text(bytes.error()));
  return *bytes;
}

}  // namespace tesselon
