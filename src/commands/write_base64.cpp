#include "commands/base64.h"
#include "commands/file_answers.h"
#include "commands/host_commands.h"

namespace tesselon {

// Decodes first, so malformed data creates and changes nothing; then writes like write_text.
Answer write_base64(const std::string& path, const std::string& data, const std::filesystem::path& records) {
  auto bytes = decode_base64(data);
  if (!bytes) return std::unexpected(bytes.error());
  return write_whole_file(path, *bytes, records);
}

}  // namespace tesselon
