#include "commands/base64.h"
#include "commands/host_commands.h"
#include "platform/files.h"

namespace tesselon {

// Decodes first, so malformed data creates and changes nothing; then writes like write_text.
shell::Answer write_base64(const std::string& path, const std::string& data) {
  auto bytes = decode_base64(data);
  if (!bytes) return std::unexpected(bytes.error());
  if (auto folders = platform::create_parent_folders(path); !folders) return std::unexpected(folders.error());
  if (auto written = platform::replace_file(path, *bytes); !written) return std::unexpected(written.error());
  return nullptr;
}

}  // namespace tesselon
