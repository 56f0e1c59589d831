#pragma once
// The framed still pictures in motion that run_ffmpeg writes to its FFmpeg through pipes: the
// optional "motion" list the page sends, checked whatever it holds, and the pictures read.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "commands/work_places.h"
#include "motion/motion_writers.h"

namespace tesselon {

// Most pictures in motion one run reads: a piece of an export shows a few clips.
inline constexpr size_t most_motion_sources = 16;

struct MotionRequest {
  std::string still;      // the framed still: an export's temporary picture file
  motion::Source source;  // everything but the picture's bytes
};

// The "motion" list of `command`'s arguments, empty when the key is missing. Each entry is
// {still, width, height, firstFrame, frames, clipFrames, kind, amount}; refused with the usual
// argument error when any value is missing, out of its bounds or not of the list of motions, or the
// still's path is not absolute or takes a "." or ".." step.
std::expected<std::vector<MotionRequest>, std::string> take_motion_sources(const Json& args, std::string_view command);

// The sources with their pictures read. A picture must be one the program framed: a regular file
// (not a link) in the work folder, or a temporary file this running program recorded beside an
// export's output; and exactly one frame of its size.
std::expected<std::vector<motion::Source>, std::string> load_motion_sources(std::vector<MotionRequest> requests,
                                                                          const WorkPlaces& places);

}  // namespace tesselon
