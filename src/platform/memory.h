#pragma once
// The machine's memory as the kernel tells it: how much a new program may still take without
// pushing others out, and how much there is in all.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct MemoryFigures {
  std::uint64_t available_bytes = 0;  // MemAvailable: free memory and the caches the kernel can drop
  std::uint64_t total_bytes = 0;      // MemTotal
};

// The figures in the text of /proc/meminfo; nullopt when either line is missing or unreadable.
std::optional<MemoryFigures> parse_meminfo(std::string_view text);

// The figures of this machine now, or why they cannot be read.
std::expected<MemoryFigures, std::string> machine_memory();

// The cores this process may run on (its affinity, which a container or `taskset` narrows).
unsigned usable_cores();

}  // namespace platform
