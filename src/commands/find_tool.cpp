#include "commands/find_tool.h"

#include <sys/stat.h>

namespace tesselon {
namespace {

enum class Entry { none, folder, other };

Entry entry_at(const std::filesystem::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return Entry::none;
  return S_ISDIR(info.st_mode) ? Entry::folder : Entry::other;
}

}  // namespace

std::string find_tool(std::string_view name, const std::filesystem::path& program_folder) {
  if (!program_folder.empty()) {
    const std::filesystem::path bundled = program_folder / "ffmpeg" / name;
    if (entry_at(bundled) != Entry::none) return bundled.string();
    // Without a file suffix the "ffmpeg" sub-folder has the very name of the program beside it;
    // a folder there is that sub-folder, not a program.
    const std::filesystem::path beside = program_folder / name;
    if (entry_at(beside) == Entry::other) return beside.string();
  }
  return std::string(name);
}

}  // namespace tesselon
