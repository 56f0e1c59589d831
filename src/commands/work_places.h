#pragma once
// The program's own folders under the user's data folder: the work folder, where the page keeps
// working copies, thumbnails and export graphs, and the record of the temporary files the
// program makes elsewhere (see platform/temporary_files.h).

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tesselon {

struct WorkPlaces {
  std::filesystem::path work;
  std::filesystem::path records;
};

// The folders of the program named `identifier`, not yet made.
std::expected<WorkPlaces, std::string> work_places(std::string_view identifier);

// Whether `path` (which need not exist) lies inside `folder` once the links of its folders are
// resolved; false when either cannot be resolved.
bool is_inside_folder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace tesselon
