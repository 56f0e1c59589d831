#pragma once
// The one-range form of the HTTP Range header (RFC 9110, section 14), as media elements send it.

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
  std::uint64_t length() const { return last - first + 1; }
};

enum class RangeKind {
  whole,          // no Range header, or one this server ignores (several ranges, other units, malformed)
  partial,        // answer 206 with `range`
  unsatisfiable,  // answer 416
};

struct RangeRequest {
  RangeKind kind = RangeKind::whole;
  ByteRange range;
};

RangeRequest parse_range(std::string_view header, std::uint64_t size);

// "bytes 0-99/1000" for 206, "bytes */1000" for 416.
std::string content_range(const RangeRequest& request, std::uint64_t size);

}  // namespace shell
