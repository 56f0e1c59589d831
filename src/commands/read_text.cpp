#include "commands/host_commands.h"
#include "commands/utf8.h"
#include "platform/files.h"

namespace tesselon {

// The text exactly as stored: line endings and a leading byte-order mark are kept.
shell::Answer read_text(const std::string& path) {
  auto bytes = platform::read_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  if (!is_valid_utf8(*bytes)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
  return std::move(*bytes);
}

}  // namespace tesselon
