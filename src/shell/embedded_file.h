#pragma once
// A file stored inside the program image as one complete Brotli stream. Tables of these are
// generated at build time (tools/embedgen) and sorted by key, so lookups need no set-up.

#include <cstddef>
#include <span>
#include <string_view>

namespace shell {

struct EmbeddedFile {
  std::string_view key;                     // path from the site root, beginning with "/"
  std::span<const unsigned char> brotli;    // the stored stream
  std::size_t size;                         // bytes after decompression
};

using EmbeddedTable = std::span<const EmbeddedFile>;

}  // namespace shell
