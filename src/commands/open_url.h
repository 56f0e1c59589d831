#pragma once

#include <string_view>

namespace tesselon {

// Whether `open_url` may hand the link to the desktop: it begins with "https://" or "mailto:" in
// any case, is under 2000 bytes, and holds no blank, double quote or control character.
bool is_openable_link(std::string_view url);

}  // namespace tesselon
