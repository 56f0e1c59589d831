#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "commands/export_parts.h"
#include "commands/host_commands.h"
#include "platform/os_error.h"
#include "platform/temporary_files.h"

namespace tesselon {

Answer finish_export(const std::string& part, const std::string& out, bool keep, const std::filesystem::path& records) {
  const std::string refused = "Not an export's temporary file: " + part;
  // Only a file this running program made for an FFmpeg run, still the very file it made: a user's
  // file that merely looks like one ("Lecture.part-2_1.mp4"), or one put in its place since, is
  // never renamed or removed.
  if (!is_part_of(part, out)) return std::unexpected(refused);
  const auto identity = platform::own_temporary_file(records, part);
  if (!identity) {
    // A temporary file that FFmpeg never made, or that its failed job removed, is no failure to remove.
    struct stat info;
    if (!keep && ::lstat(part.c_str(), &info) != 0 && errno == ENOENT) return nullptr;
    return std::unexpected(refused);
  }
  if (!keep) {
    if (!platform::remove_if_identical(part, *identity)) return std::unexpected(platform::os_error_text(errno));
    platform::forget_temporary_file(records, *identity);
    return nullptr;
  }
  // rename() replaces the earlier file in one step: it is there whole, old or new, at every moment.
  if (std::rename(part.c_str(), out.c_str()) != 0) return std::unexpected(platform::os_error_text(errno));
  platform::forget_temporary_file(records, *identity);
  // An export has ended well: what killed earlier runs left behind goes now.
  platform::remove_abandoned_temporary_files(records);
  return nullptr;
}

}  // namespace tesselon
