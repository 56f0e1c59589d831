#pragma once
// Lookup and decompression of embedded files, and the content type a file's name implies.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "shell/embedded_file.h"

namespace shell {

// Exact-key lookup in a table sorted by key.
const EmbeddedFile* find_embedded(EmbeddedTable table, std::string_view key);

// The file's plain bytes; an error when the stream is damaged or its length is not the recorded one.
std::expected<std::string, std::string> decompress(const EmbeddedFile& file);

// The MIME type for a file name's extension (case-insensitive); "application/octet-stream" when unknown.
std::string_view content_type_for(std::string_view path);

}  // namespace shell
