#include "commands/base64.h"

#include <array>
#include <cstdint>

#include "platform/os_error.h"

namespace tesselon {
namespace {

constexpr uint8_t invalid = 0xFF;
constexpr char pad = '=';

constexpr std::array<uint8_t, 256> decode_table = [] {
  std::array<uint8_t, 256> table{};
  table.fill(invalid);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<uint8_t>(i);
  return table;
}();

std::unexpected<std::string> invalid_symbol(size_t offset, unsigned char symbol) {
  return std::unexpected("Invalid symbol " + platform::decimal(int{symbol}) + ", offset " + platform::decimal(offset) + ".");
}

}  // namespace

// The checks run in the order of the widely used strict decoder whose texts these are, so that
// one malformed input always yields the same one of them: a stray last byte, then the complete
// groups before the last, then the last group with its padding, its length and its trailing bits.
std::expected<std::string, std::string> decode_base64(std::string_view text) {
  const size_t remainder = text.size() % 4;
  if (remainder == 1) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last != pad && decode_table[last] == invalid) return invalid_symbol(text.size() - 1, last);
  }
  // Every complete group but the last, which may hold padding.
  size_t body = text.size() - remainder;
  if (remainder == 0 && body >= 4) body -= 4;

  std::string bytes;
  bytes.reserve(text.size() / 4 * 3 + 3);
  for (size_t group = 0; group < body; group += 4) {
    uint32_t bits = 0;
    for (size_t k = 0; k < 4; ++k) {
      const auto symbol = static_cast<unsigned char>(text[group + k]);
      const uint8_t value = decode_table[symbol];
      if (value == invalid) return invalid_symbol(group + k, symbol);
      bits = bits << 6 | value;
    }
    bytes += static_cast<char>(bits >> 16);
    bytes += static_cast<char>(bits >> 8);
    bytes += static_cast<char>(bits);
  }

  // The last group, of up to four symbols.
  uint8_t values[4] = {};
  size_t symbols = 0;
  size_t padding = 0;
  size_t first_padding = 0;
  unsigned char last_symbol = 0;
  for (size_t k = 0; body + k < text.size(); ++k) {
    const auto symbol = static_cast<unsigned char>(text[body + k]);
    if (symbol == pad) {
      // Padding can only follow two or three symbols.
      if (k < 2) return invalid_symbol(body + k, symbol);
      if (padding == 0) first_padding = k;
      ++padding;
      continue;
    }
    // A symbol after padding: the padding is what is wrong.
    if (padding > 0) return invalid_symbol(body + first_padding, pad);
    last_symbol = symbol;
    const uint8_t value = decode_table[symbol];
    if (value == invalid) return invalid_symbol(body + k, symbol);
    values[symbols++] = value;
  }
  if (!text.empty() && symbols < 2) return std::unexpected("Invalid input length: " + platform::decimal(body + symbols));
  if ((padding + symbols) % 4 != 0) return std::unexpected(std::string("Invalid padding"));

  const size_t tail_bytes = symbols * 6 / 8;
  const uint32_t bits = uint32_t{values[0]} << 26 | uint32_t{values[1]} << 20 | uint32_t{values[2]} << 14 | uint32_t{values[3]} << 8;
  // Bits the last symbol carries beyond the decoded bytes must be zero (canonical encoding).
  const uint32_t unused = ~uint32_t{0} >> (tail_bytes * 8);
  if ((bits & unused) != 0) return std::unexpected("Invalid last symbol " + platform::decimal(int{last_symbol}) + ", offset " + platform::decimal(body + symbols - 1) + ".");
  for (size_t k = 0; k < tail_bytes; ++k) bytes += static_cast<char>(bits >> (24 - 8 * k));
  return bytes;
}

}  // namespace tesselon
