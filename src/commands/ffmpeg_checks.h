#pragma once
// What run_ffmpeg refuses before FFmpeg starts, whatever the page sends: every option, format,
// filter and filter option that the program's own argument lists do not use (ffmpeg_admission.h);
// pipes and descriptors other than the pictures in motion it hands over; inputs and outputs that
// are not local files; inputs, and files listed in a concat list, that are pipes, devices or
// sockets; graphs and lists read from anywhere but the work folder; and outputs over files that
// are not the program's own. The protocols of every input are pinned when FFmpeg starts
// (with_pinned_protocols), so a file read as a playlist cannot reach further.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/ffmpeg_arguments.h"
#include "commands/work_places.h"
#include "platform/files.h"
#include "platform/temporary_files.h"

namespace tesselon {

// The refusal of `args` when it holds a word that is not admitted, reads a pipe other than exactly
// once each of the `handed` pipes (pipe:3, pipe:4, ...), names standard input or output, a
// protocol, a descriptor, or an input that is not a plain absolute path; nothing when it does none
// of that. Pure.
std::optional<std::string> arguments_refusal(const FfmpegArguments& args, std::size_t handed);

// The same for the files themselves: an input that is a pipe, a device or a socket (FFmpeg would
// wait for it for ever), a graph file or concat list outside the `work` folder or not a regular
// file, a graph in it that is not admitted, and each file a list names, checked as an input is.
std::optional<std::string> files_refusal(const FfmpegArguments& args, const std::filesystem::path& work);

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
