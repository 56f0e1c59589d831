#include "commands/host_commands.h"
#include "platform/files.h"

namespace tesselon {

// Project files are saved through here, so the old file survives any failure: the new text
// replaces it in one step (see platform::replace_file) rather than the file being emptied first.
shell::Answer write_text(const std::string& path, const std::string& text) {
  if (auto folders = platform::create_parent_folders(path); !folders) return std::unexpected(folders.error());
  if (auto written = platform::replace_file(path, text); !written) return std::unexpected(written.error());
  return nullptr;
}

}  // namespace tesselon
