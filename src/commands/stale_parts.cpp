/*
 * Deletes abandoned temporary export files: regular ones whose names part_started can read as a
 * start before the cutoff, and which have gone at least five seconds without a write.
 */
#include "commands/stale_parts.h"

#include <regex>
#include <system_error>

namespace tesselon {
namespace {

const std::chrono::system_clock::time_point started_at = std::chrono::system_clock::now();

// A part a live export still fills is written to every few moments; a killed one's never again.
constexpr auto kQuietFor = std::chrono::seconds(5);

}  // namespace

std::chrono::system_clock::time_point program_started() { return started_at; }

std::optional<std::chrono::system_clock::time_point> part_started(const std::filesystem::path& file) {
  if (file.extension().string().size() < 2) return std::nullopt;
  static const std::regex form(R"(.+\.part-([0-9a-z]{1,12})_[0-9]+(p[0-9]+|s[0-9]+|a)?)");
  const std::string stem = file.stem().string();
  std::smatch match;
  if (!std::regex_match(stem, match, form)) return std::nullopt;
  // In base 36 the stamp "zz" is 35 * 36 + 35 = 1295, so 1295 ms after the epoch. The form's limit
  // of 12 digits keeps the number below 2^63, past which stoll would throw.
  const long long millis = std::stoll(match[1].str(), nullptr, 36);
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(millis));
}

void remove_stale_parts(const std::filesystem::path& folder, std::chrono::system_clock::time_point before) {
  std::error_code error;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // is_regular_file follows links, so a link to a regular file passes it and needs the second
    // test to be skipped.
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    const auto began = part_started(entry.path());
    if (!began || *began >= before) continue;
    const auto written = entry.last_write_time(error);
    if (error || now - written < kQuietFor) continue;
    std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace tesselon
