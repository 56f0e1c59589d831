#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "commands/host_commands.h"
#include "platform/os_error.h"
#include "platform/temporary_files.h"

namespace tesselon {
namespace {

// An export's temporary file: its output's name, cut short when the whole would not fit, with
// ".part-" and the job's stamp before the extension ("My movie.part-lq3x9_0.mp4"), in the output's
// folder. Matched by hand, never by a regular expression: names come from the page, unbounded.
bool is_part_of(const std::filesystem::path& part, const std::filesystem::path& out) {
  if (part.parent_path() != out.parent_path() || part.extension() != out.extension()) return false;
  const std::string stem = part.stem().string();
  const std::string out_stem = out.stem().string();
  constexpr std::string_view marker = ".part-";
  const size_t at = stem.rfind(marker);
  if (at == std::string::npos || !out_stem.starts_with(std::string_view(stem).substr(0, at))) return false;
  const std::string_view stamp = std::string_view(stem).substr(at + marker.size());
  return !stamp.empty() && stamp.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz_") == std::string_view::npos;
}

}  // namespace

Answer finish_export(const std::string& part, const std::string& out, bool keep, const std::filesystem::path& records) {
  const std::filesystem::path part_path(part);
  const std::filesystem::path out_path(out);
  // Only a file this running program's FFmpeg run was started on: a user's file that merely
  // looks like one ("Lecture.part-2_1.mp4") is never renamed or removed.
  if (out_path.filename().empty() || !is_part_of(part_path, out_path)) return std::unexpected("Not an export's temporary file: " + part);
  // Removing a temporary file that FFmpeg never made touches nothing, and is no failure.
  struct stat info;
  if (!keep && ::lstat(part.c_str(), &info) != 0 && errno == ENOENT) {
    platform::forget_temporary_file(records, part);
    return nullptr;
  }
  if (!platform::is_own_temporary_file(records, part)) return std::unexpected("Not an export's temporary file: " + part);
  if (keep) {
    // rename() replaces the earlier file in one step: it is there whole, old or new, at every moment.
    if (std::rename(part.c_str(), out.c_str()) != 0) return std::unexpected(platform::os_error_text(errno));
    platform::forget_temporary_file(records, part);
    // An export has ended well: what killed earlier runs left behind goes now.
    platform::remove_abandoned_temporary_files(records);
  } else {
    if (std::remove(part.c_str()) != 0 && errno != ENOENT) return std::unexpected(platform::os_error_text(errno));
    platform::forget_temporary_file(records, part);
  }
  return nullptr;
}

}  // namespace tesselon
