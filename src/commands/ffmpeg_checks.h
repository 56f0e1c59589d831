#pragma once
// What run_ffmpeg refuses before FFmpeg starts, whatever the page sends: pipes and descriptors
// other than the pictures in motion it hands over, inputs and outputs that are not local files,
// graphs that open pipes, and outputs over files that are not the program's own.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "commands/ffmpeg_arguments.h"
#include "commands/work_places.h"
#include "platform/files.h"
#include "platform/temporary_files.h"

namespace tesselon {

// The refusal of `args` when it reads a pipe other than exactly once each of the `handed` pipes
// (pipe:3, pipe:4, ...), names standard input or output, a protocol, a descriptor, or gives an
// option no run may give; nothing when it does none of that. Pure.
std::optional<std::string> pipe_refusal(const FfmpegArguments& args, std::size_t handed);

// The same for what the files that FFmpeg reads graphs and concat lists from hold.
std::optional<std::string> listed_file_refusal(const FfmpegArguments& args);

// The export's temporary files one job made. When the job fails they go with this, records and
// all; a job that ends well keeps them for the export to rename or remove (finish_export).
using ClaimedOutputs = std::vector<platform::TemporaryFile>;

// Each output must be in the work folder, or be named as an export's temporary file and either be
// new (made and recorded now as this program's, see platform/temporary_files.h) or be one this
// program made there already; a link, a ".." step or any other file is refused, and what was made
// for the refused job is removed again.
std::expected<ClaimedOutputs, std::string> claim_outputs(const FfmpegArguments& args, const WorkPlaces& places);

using platform::is_plain_absolute_path;

}  // namespace tesselon
