/*
 * Derives the program's folder paths and tests containment on resolved paths, without creating
 * anything.
 */
#include "commands/work_places.h"

#include <algorithm>
#include <system_error>

#include "platform/folders.h"

namespace tesselon {

std::expected<WorkPlaces, std::string> work_places(std::string_view identifier) {
  auto app_folder = platform::app_data_folder(identifier);
  if (!app_folder) return std::unexpected(app_folder.error());
  return WorkPlaces{.work = *app_folder / "work", .records = *app_folder / "temporary-files"};
}

bool is_inside_folder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path real_folder = std::filesystem::canonical(folder, error);
  if (error) return false;
  // Only the parent is resolved, so the last name may be missing, or be a link that stays
  // unfollowed.
  const std::filesystem::path real_parent = std::filesystem::canonical(path.parent_path(), error);
  if (error) return false;
  // Compares whole components, so /a/workshop is not inside /a/work; a parent equal to the folder
  // counts as inside.
  const auto [folder_end, parent_at] = std::mismatch(real_folder.begin(), real_folder.end(), real_parent.begin(), real_parent.end());
  return folder_end == real_folder.end();
}

}  // namespace tesselon
