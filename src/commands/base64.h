#pragma once
// Strict Base64 (RFC 4648, standard alphabet, canonical padding, zero trailing bits).

#include <expected>
#include <string>
#include <string_view>

namespace tesselon {

// The decoded bytes, or one of the decoder's texts: "Invalid symbol B, offset N.", "Invalid input
// length: N", "Invalid last symbol B, offset N." or "Invalid padding".
std::expected<std::string, std::string> decode_base64(std::string_view text);

}  // namespace tesselon
