#pragma once
// Writes any bytes as a C++ string literal, for the generated tables.

#include <cstdio>
#include <string>

// Octal escapes are always three digits, so they never swallow a following digit; "?" is escaped
// too, so no trigraph can form.
inline std::string cpp_literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    }
  }
  return out + "\"";
}
