#include "commands/file_answers.h"
#include "commands/host_commands.h"
#include "commands/utf8.h"

namespace tesselon {

// The text exactly as stored: line endings and a leading byte-order mark are kept.
Answer read_text(const std::string& path) {
  auto bytes = platform::read_regular_file(path, largest_text_file);
  if (!bytes) return std::unexpected(file_error_text(path, bytes.error(), largest_text_file));
  if (!is_valid_utf8(*bytes)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
  return std::move(*bytes);
}

}  // namespace tesselon
