/*
 * Reads memory figures from the kernel's text and counts the cores open to this process.
 * machine_memory() fetches the text and parse_meminfo() scans it once per field, so the order of
 * the lines does not matter. Both figures must be found, or the caller gets none.
 */
#include "platform/memory.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <thread>

#include "platform/files.h"

namespace platform {
namespace {

// The value of a "Name:   1234 kB" line in bytes.
std::optional<std::uint64_t> field_bytes(std::string_view text, std::string_view name) {
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a final newline find gives npos, and min cuts the last line at the end of the text.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The colon must follow at once, so a longer field name with the same beginning does not
    // match; the size check keeps that index in range.
    if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':') continue;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    std::uint64_t kib = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kib);
    // The number must be followed by exactly " kB": "MemTotal:   2048 kB" gives 2048 * 1024 =
    // 2097152 bytes.
    if (error != std::errc() || std::string_view(rest, line.data() + line.size()) != " kB") return std::nullopt;
    return kib * 1024;
  }
  return std::nullopt;
}

}  // namespace

std::optional<MemoryFigures> parse_meminfo(std::string_view text) {
  const auto available = field_bytes(text, "MemAvailable");
  const auto total = field_bytes(text, "MemTotal");
  if (!available || !total) return std::nullopt;
  return MemoryFigures{.available_bytes = *available, .total_bytes = *total};
}

std::expected<MemoryFigures, std::string> machine_memory() {
  // A few kilobytes on any kernel; a bound keeps a strange one from making this a large read.
  const auto text = read_regular_file("/proc/meminfo", 1 << 16);
  if (!text) return std::unexpected(std::string("cannot read /proc/meminfo"));
  const auto figures = parse_meminfo(*text);
  if (!figures) return std::unexpected(std::string("/proc/meminfo tells no MemAvailable and MemTotal"));
  return *figures;
}

unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  // hardware_concurrency() may return 0 when the count is unknown, so the result is at least 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
