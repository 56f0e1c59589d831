#include "commands/file_answers.h"
#include "commands/host_commands.h"

namespace tesselon {

// Project files are saved through here, so the old file survives any failure: the new text
// replaces it in one step (see platform::replace_file) rather than the file being emptied first.
Answer write_text(const std::string& path, const std::string& text, const std::filesystem::path& records) {
  return write_whole_file(path, text, records);
}

}  // namespace tesselon
