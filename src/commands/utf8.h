#pragma once
// UTF-8 checks and the lossy decoding that replaces each invalid sequence by U+FFFD.

#include <string>
#include <string_view>

namespace tesselon {

// U+FFFD in UTF-8: what lossy_utf8 puts in place of bytes that are not UTF-8.
inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The bytes with every maximal invalid subsequence replaced by one U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The bytes as a message names a word or a file: lossy UTF-8 in double quotes.
std::string quoted_word(std::string_view bytes);

}  // namespace tesselon
