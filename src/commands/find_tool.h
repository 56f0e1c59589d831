#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tesselon {

// The program to start for "ffmpeg" or "ffprobe": the copy in the "ffmpeg" sub-folder of the
// program folder, else the one beside the program, else the bare name for a PATH search at start.
// Any entry counts as found (even one that will not start); never fails, keeps nothing.
std::string find_tool(std::string_view name, const std::filesystem::path& program_folder);

}  // namespace tesselon
