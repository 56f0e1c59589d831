/*
 * Recognises an export's temporary files by spelling alone, without looking at the disk;
 * is_part_of needs is_export_part_name to succeed before it cuts the stem at the marker.
 */
#include "commands/export_parts.h"

#include <string>
#include <string_view>

namespace tesselon {
namespace {

constexpr std::string_view marker = ".part-";

}  // namespace

bool is_export_part_name(const std::filesystem::path& part) {
  const std::string stem = part.stem().string();
  // The last marker counts, since the output's own name may hold one.
  const size_t at = stem.rfind(marker);
  if (at == std::string::npos) return false;
  const std::string_view stamp = std::string_view(stem).substr(at + marker.size());
  return !stamp.empty() && stamp.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz_") == std::string_view::npos;
}

bool is_part_of(const std::filesystem::path& part, const std::filesystem::path& out) {
  if (out.filename().empty() || part.parent_path() != out.parent_path() || part.extension() != out.extension()) return false;
  if (!is_export_part_name(part)) return false;
  const std::string stem = part.stem().string();
  // A prefix suffices: "My mo.part-x1.mp4" belongs to "My movie.mp4".
  return out.stem().string().starts_with(std::string_view(stem).substr(0, stem.rfind(marker)));
}

}  // namespace tesselon
