/*
 * Looks up embedded files, unpacks them and names their MIME types. The entry found by key is what
 * decompress takes, while the type comes from the path's text alone, without a look at the bytes.
 * Nothing is cached, so each decompress call unpacks the whole file.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace shell {

const EmbeddedFile* find_embedded(EmbeddedTable table, std::string_view key) {
  auto it = std::lower_bound(table.begin(), table.end(), key,
                             [](const EmbeddedFile& file, std::string_view k) { return file.key < k; });
  // lower_bound gives the first key not less than the wanted one: in a table of "a" and "c", "b"
  // lands on "c", so equality must be tested.
  if (it == table.end() || it->key != key) return nullptr;
  return &*it;
}

std::expected<std::string, std::string> decompress(const EmbeddedFile& file) {
  std::string plain(file.size, '\0');
  // Passed in as the room available, returned as the bytes written: a stream too long for the room
  // fails to decode, a short one is caught by the length check.
  size_t out_size = plain.size();
  auto result = BrotliDecoderDecompress(file.brotli.size(), file.brotli.data(), &out_size,
                                        reinterpret_cast<uint8_t*>(plain.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS)
    return std::unexpected("the stored copy of " + std::string(file.key) + " is damaged");
  if (out_size != file.size)
    return std::unexpected("the stored copy of " + std::string(file.key) + " has the wrong length");
  return plain;
}

std::string_view content_type_for(std::string_view path) {
  // The count must match the entries: a larger one adds empty pairs, and "name." with its empty
  // extension would then get an empty type.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 33> kTypes{{
      {"html", "text/html"},          {"htm", "text/html"},         {"js", "text/javascript"},
      {"mjs", "text/javascript"},     {"css", "text/css"},          {"json", "application/json"},
      {"map", "application/json"},    {"svg", "image/svg+xml"},     {"png", "image/png"},
      {"jpg", "image/jpeg"},          {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
      {"webp", "image/webp"},         {"avif", "image/avif"},       {"bmp", "image/bmp"},
      {"ico", "image/x-icon"},        {"woff", "font/woff"},        {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},            {"otf", "font/otf"},          {"wasm", "application/wasm"},
      {"txt", "text/plain"},          {"mp4", "video/mp4"},         {"m4v", "video/mp4"},
      {"mov", "video/quicktime"},     {"webm", "video/webm"},       {"mkv", "video/x-matroska"},
      {"mp3", "audio/mpeg"},          {"m4a", "audio/mp4"},         {"wav", "audio/wav"},
      {"ogg", "audio/ogg"},           {"opus", "audio/ogg"},        {"flac", "audio/flac"},
  }};
  auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  std::string ext(path.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [known, type] : kTypes)
    if (known == ext) return type;
  return "application/octet-stream";
}

}  // namespace shell
