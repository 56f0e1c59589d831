#include "commands/utf8.h"

namespace tesselon {
namespace {

// The length of the valid sequence starting at `i`, or 0 with `invalid` set to the length of the
// maximal prefix of a valid sequence (at least 1) that should become one U+FFFD.
size_t valid_sequence(std::string_view s, size_t i, size_t& invalid) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  invalid = 1;
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (size_t k = 1; k < length; ++k) {
    if (i + k >= s.size()) {
      invalid = k;
      return 0;
    }
    const unsigned char next = byte(i + k);
    const bool fits = k == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
    if (!fits) {
      invalid = k;
      return 0;
    }
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  size_t invalid = 0;
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = valid_sequence(bytes, i, invalid);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  size_t invalid = 0;
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = valid_sequence(bytes, i, invalid);
    if (length == 0) {
      text += "\xEF\xBF\xBD";
      i += invalid;
    } else {
      text.append(bytes.substr(i, length));
      i += length;
    }
  }
  return text;
}

std::string quoted_word(std::string_view bytes) { return "\"" + lossy_utf8(bytes) + "\""; }

}  // namespace tesselon
