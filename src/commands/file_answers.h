#pragma once
// What the file commands share: the texts for files they cannot use, and writing a whole file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "commands/command.h"

namespace tesselon {

// The largest file read_text hands to the page. The answer travels as a JSON string literal in
// which a byte can take six characters ("\u0000"), and the web view's script engine ends the whole
// program on a string of 2^31 characters; this limit keeps six times it well below that.
inline constexpr std::uint64_t largest_text_file = std::uint64_t{256} << 20;

// "Not a regular file: <path>", the size and the limit of a file too large, or the system's text.
std::string file_error_text(const std::string& path, const platform::FileError& error, std::uint64_t limit = 0);

// Creates the missing parent folders and replaces the file by `bytes`; a failure leaves no folder
// it created behind. The temporary file of the write is recorded in `records` while it exists, and
// what killed writes and exports left is removed first (see platform/temporary_files.h).
Answer write_whole_file(const std::string& path, std::string_view bytes, const std::filesystem::path& records);

}  // namespace tesselon
