#pragma once
// Error texts in the system's own words: "No such file or directory (os error 2)".

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace platform {

// A failure the system does not number: the program to start was not found anywhere.
inline constexpr std::string_view program_not_found = "program not found";

// The system's message for `error` (an errno value) followed by " (os error N)".
std::string os_error_text(int error);

// An integer in plain decimal, independent of the locale.
template <std::integral Integer>
std::string decimal(Integer value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, end);
}

}  // namespace platform
