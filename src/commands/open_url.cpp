#include "commands/open_url.h"

#include <cstdint>

#include "commands/host_commands.h"
#include "commands/utf8.h"
#include "platform/desktop.h"

namespace tesselon {
namespace {

constexpr size_t longest_link = 1999;

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// U+0000..U+001F and U+007F..U+009F, the latter written in UTF-8 as C2 80..C2 9F.
bool holds_blank_quote_or_control(std::string_view url) {
  for (size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    if (byte <= 0x20 || byte == '"' || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < url.size() && static_cast<unsigned char>(url[i + 1]) <= 0x9F) return true;
  }
  return false;
}

}  // namespace

// Comparing the scheme ignoring ASCII case is the same test as full Unicode lower-casing here:
// no other character lower-cases into the letters of "https://" or "mailto:" alone (the dotted
// capital I becomes "i" plus a combining dot, which the prefix then fails on).
bool is_openable_link(std::string_view url) {
  const bool allowed_scheme = starts_with_ignoring_ascii_case(url, "https://") || starts_with_ignoring_ascii_case(url, "mailto:");
  return allowed_scheme && url.size() <= longest_link && is_valid_utf8(url) && !holds_blank_quote_or_control(url);
}

Answer open_url(const std::string& url) {
  if (!is_openable_link(url)) return std::unexpected(std::string("That link cannot be opened from here."));
  // The link goes on exactly as received, capitals included.
  auto opened = platform::open_with_desktop(url);
  if (!opened) return std::unexpected("The link could not be opened: " + opened.error());
  return nullptr;
}

}  // namespace tesselon
