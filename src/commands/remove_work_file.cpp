#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "commands/host_commands.h"
#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace tesselon {

// The page removes the work files it recorded making (an export's graphs and title pictures, a
// picture's thumbnail) once they are read. Whatever the page sends, only a plain file lying directly
// in the work folder goes: never a link (its target could be any file of the user's), never a
// folder, never anything elsewhere.
Answer remove_work_file(const std::string& path, const std::filesystem::path& work_folder) {
  const std::filesystem::path file(path);
  const std::string refused = "Not a work file: " + path;
  if (!file.is_absolute() || !file.has_filename() || file.filename() == "." || file.filename() == "..") {
    return std::unexpected(refused);
  }
  std::error_code error;
  const std::filesystem::path work = std::filesystem::canonical(work_folder, error);
  if (error) return std::unexpected(refused);
  const std::filesystem::path folder = std::filesystem::canonical(file.parent_path(), error);
  if (error) return error.value() == ENOENT ? Answer(nullptr) : std::unexpected(refused);
  if (folder != work) return std::unexpected(refused);
  // Everything after the check goes through the folder it found, never through the path again: a
  // folder of the path swapped for a link meanwhile leads nowhere else.
  const platform::UniqueFd folder_fd(::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder_fd) return std::unexpected(platform::os_error_text(errno));
  const std::string name = file.filename().string();
  struct stat info;
  if (::fstatat(folder_fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    // Already gone: what the caller wanted.
    if (errno == ENOENT) return nullptr;
    return std::unexpected(platform::os_error_text(errno));
  }
  if (!S_ISREG(info.st_mode)) return std::unexpected(refused);
  if (::unlinkat(folder_fd.get(), name.c_str(), 0) != 0 && errno != ENOENT) return std::unexpected(platform::os_error_text(errno));
  return nullptr;
}

}  // namespace tesselon
