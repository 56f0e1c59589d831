#pragma once
// What run_ffmpeg refuses before FFmpeg starts, whatever the page sends: pipes and descriptors
// other than the pictures in motion it hands over, inputs and outputs that are not local files,
// graphs that open pipes, and outputs over files that are not the program's own.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

#include "commands/ffmpeg_arguments.h"
#include "commands/work_places.h"

namespace tesselon {

// The refusal of `args` when it reads a pipe other than exactly once each of the `handed` pipes
// (pipe:3, pipe:4, ...), names standard input or output, a protocol, a descriptor, or gives an
// option no run may give; nothing when it does none of that. Pure.
std::optional<std::string> pipe_refusal(const FfmpegArguments& args, std::size_t handed);

// The same for what the files that FFmpeg reads graphs and concat lists from hold.
std::optional<std::string> listed_file_refusal(const FfmpegArguments& args);

// Each output must be in the work folder, or be a new file (recorded now as this program's
// temporary file, see platform/temporary_files.h), or one this program recorded already; a link,
// a ".." step or any other existing file is refused and nothing is recorded.
std::expected<void, std::string> claim_outputs(const FfmpegArguments& args, const WorkPlaces& places);

// Whether `path` is absolute and has no "." or ".." step, so that it names what it spells.
bool is_plain_absolute_path(const std::string& path);

}  // namespace tesselon
