#pragma once
// Reading and writing whole files, with the system's error texts.

#include <expected>
#include <string>
#include <string_view>

namespace platform {

// True when the file system can report the entry's attributes (following links).
bool entry_exists(const std::string& path);

// The whole file's bytes.
std::expected<std::string, std::string> read_file(const std::string& path);

// Creates the folder part of `path` and every missing folder above it.
std::expected<void, std::string> create_parent_folders(const std::string& path);

// Replaces the file's contents by `bytes` so that the file holds either its old or its new
// contents, whatever fails or crashes meanwhile: the bytes go into a new file beside it, are
// flushed to disk, and that file is renamed over the target. An existing file keeps its
// permissions; a link is followed and the file it names is replaced.
std::expected<void, std::string> replace_file(const std::string& path, std::string_view bytes);

}  // namespace platform
