/*
 * Words the errors of file operations and writes whole files for the commands. A write clears
 * abandoned temporary files first, makes the parent folders, replaces the file and keeps the
 * folders last; a failure to make the folders or to replace the file returns before that.
 */
#include "commands/file_answers.h"

#include "commands/utf8.h"
#include "platform/os_error.h"
#include "platform/temporary_files.h"

namespace tesselon {
namespace {

constexpr std::uint64_t megabyte = 1 << 20;

// Whole megabytes, rounded up, so that a file just over the limit never reads as the limit.
std::string megabytes(std::uint64_t bytes) { return platform::decimal((bytes + megabyte - 1) / megabyte) + " MB"; }

}  // namespace

std::string file_error_text(const std::string& path, const platform::FileError& error, std::uint64_t limit) {
  switch (error.kind) {
    case platform::FileError::Kind::not_regular:
      return "Not a regular file: " + lossy_utf8(path);
    case platform::FileError::Kind::too_large:
      // With a limit of 268435456 bytes, a file one byte larger reads "257 MB" against a limit of
      // "256 MB".
      return "File too large: " + lossy_utf8(path) + " holds " + megabytes(error.size) + "; the limit is " +
             megabytes(limit) + ".";
    case platform::FileError::Kind::system:
      break;
  }
  return platform::os_error_text(error.os_error);
}

Answer write_whole_file(const std::string& path, std::string_view bytes, const std::filesystem::path& records) {
  platform::remove_abandoned_temporary_files(records);
  auto folders = platform::create_parent_folders(path);
  if (!folders) return std::unexpected(folders.error());
  if (auto written = platform::replace_file(path, bytes, records); !written) {
    return std::unexpected(file_error_text(path, written.error()));
  }
  // Reached only once the file is in place; the error returns above leave the new folders unkept.
  folders->keep();
  return nullptr;
}

}  // namespace tesselon
