/*
 * Reads a Range header against a file's size: forms it cannot use fall back to the default
 * whole-file request, usable ones are cut to the file's end, and content_range words the reply
 * header from the same request and size.
 */
#include "shell/byte_range.h"

#include <charconv>
#include <optional>

namespace shell {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<std::uint64_t> number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars stops at the first character that is no digit, so the end test refuses "12x"; a
  // value beyond 64 bits sets the error.
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

RangeRequest parse_range(std::string_view header, std::uint64_t size) {
  header = trim(header);
  constexpr std::string_view kUnit = "bytes=";
  if (!header.starts_with(kUnit)) return {};
  auto spec = trim(header.substr(kUnit.size()));
  if (spec.find(',') != std::string_view::npos) return {};  // several ranges: the whole file is a valid answer
  auto dash = spec.find('-');
  if (dash == std::string_view::npos) return {};
  auto first_text = trim(spec.substr(0, dash));
  auto last_text = trim(spec.substr(dash + 1));

  if (first_text.empty()) {  // "-N": the last N bytes
    auto suffix = number(last_text);
    if (!suffix) return {};
    if (*suffix == 0 || size == 0) return {RangeKind::unsatisfiable, {}};
    // For 1000 bytes, "-200" gives 800-999 and "-5000" gives 0-999.
    std::uint64_t first = *suffix >= size ? 0 : size - *suffix;
    return {RangeKind::partial, {first, size - 1}};
  }
  auto first = number(first_text);
  if (!first) return {};
  // An empty file has no last byte, and size - 1 would wrap around; the test against size below
  // then refuses whatever start was given.
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!last_text.empty()) {
    auto given = number(last_text);
    if (!given || *given < *first) return {};
    // An end past the file is cut: "900-5000" of 1000 bytes gives 900-999.
    if (*given < last) last = *given;
  }
  if (*first >= size) return {RangeKind::unsatisfiable, {}};
  return {RangeKind::partial, {*first, last}};
}

// Meant for partial and unsatisfiable requests; a whole-file request would be worded with its
// default range 0-0.
std::string content_range(const RangeRequest& request, std::uint64_t size) {
  if (request.kind == RangeKind::unsatisfiable) return "bytes */" + std::to_string(size);
  return "bytes " + std::to_string(request.range.first) + "-" + std::to_string(request.range.last) + "/" +
         std::to_string(size);
}

}  // namespace shell
