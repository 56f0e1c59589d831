/*
 * Turns the page's "motion" list into sources ready for the frame writers, in two stages.
 * take_motion_sources() checks the values without touching the disk; load_motion_sources() then
 * takes over those requests, checks where each still lies and reads its bytes. Both stop at the
 * first entry that fails and return only its error, never a partial list. The order of the list is
 * kept throughout, because a source's place in it decides which pipe FFmpeg reads it from.
 */
#include "commands/motion_sources.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "commands/ffmpeg_checks.h"
#include "commands/file_answers.h"
#include "commands/utf8.h"
#include "platform/files.h"
#include "platform/temporary_files.h"

namespace tesselon {
namespace {

constexpr std::string_view key = "motion";

// The largest side of a picture in motion, and the most frames of a clip (over an hour at 60 fps).
constexpr long largest_side = 8192;
constexpr long most_frames = 1'000'000;

// Both bounds are allowed values. A missing key and a value that is not an integer get the same
// answer, so only the range error needs to name the limits.
std::expected<long, std::string> whole_number(const Json& entry, const char* name, long low, long high) {
  const auto found = entry.find(name);
  if (found == entry.end() || !found->is_number_integer()) return std::unexpected(std::string(name) + " must be a whole number");
  const long long value = found->get<long long>();
  if (value < low || value > high) {
    return std::unexpected(std::string(name) + " must be from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return static_cast<long>(value);
}

std::expected<MotionRequest, std::string> take_one(const Json& entry) {
  if (!entry.is_object()) return std::unexpected(std::string("each entry must be an object"));
  MotionRequest request;
  const auto still = entry.find("still");
  if (still == entry.end() || !still->is_string()) return std::unexpected(std::string("still must be a path"));
  request.still = still->get<std::string>();
  // System calls end a path at its first NUL, so a path holding one would name a different file on
  // disk than the string checked here.
  if (request.still.find('\0') != std::string::npos || !is_plain_absolute_path(request.still)) {
    return std::unexpected("still is not a picture an export framed: " + request.still);
  }
  motion::Source& s = request.source;
  const auto width = whole_number(entry, "width", 1, largest_side);
  const auto height = whole_number(entry, "height", 1, largest_side);
  const auto clip_frames = whole_number(entry, "clipFrames", 1, most_frames);
  if (!width) return std::unexpected(width.error());
  if (!height) return std::unexpected(height.error());
  // This must come before the two checks below, which dereference clip_frames for their upper
  // bounds.
  if (!clip_frames) return std::unexpected(clip_frames.error());
  // A clip's last frame may be one past its rounded length (its length is rarely whole frames).
  const auto first_frame = whole_number(entry, "firstFrame", 0, *clip_frames);
  if (!first_frame) return std::unexpected(first_frame.error());
  // Keeps firstFrame + frames at most clipFrames + 1. With clipFrames 100, a firstFrame of 40
  // allows 1 to 61 frames, and a firstFrame of 100 allows exactly 1, so the upper bound never
  // falls below the lower one.
  const auto frames = whole_number(entry, "frames", 1, *clip_frames + 1 - *first_frame);
  if (!frames) return std::unexpected(frames.error());
  const auto kind = entry.find("kind");
  // A missing kind, one that is not a string and an unknown name all end as nullopt, and so share
  // one error.
  const auto named = kind != entry.end() && kind->is_string() ? motion::kind_named(kind->get<std::string>()) : std::nullopt;
  if (!named) return std::unexpected(std::string("kind must be one of the motions"));
  const auto amount = entry.find("amount");
  // The range is tested as a negated "inside", so that a NaN, which fails every comparison, would
  // be refused too.
  if (amount == entry.end() || !amount->is_number() || !(amount->get<double>() > 0 && amount->get<double>() <= 1)) {
    return std::unexpected(std::string("amount must be a number above 0 and at most 1"));
  }
  // The casts to int lose nothing, as both sides are at most 8192.
  s.width = static_cast<int>(*width);
  s.height = static_cast<int>(*height);
  s.first_frame = *first_frame;
  s.frame_count = *frames;
  s.clip_frames = *clip_frames;
  s.kind = *named;
  s.amount = amount->get<double>();
  return request;
}

}  // namespace

std::expected<std::vector<MotionRequest>, std::string> take_motion_sources(const Json& args, std::string_view command) {
  std::vector<MotionRequest> requests;
  // Arguments that are not an object count as having no list, which is no error; a key that is
  // present but holds null is refused below as not a list.
  const auto list = args.is_object() ? args.find(key) : args.end();
  if (list == args.end()) return requests;
  if (!list->is_array() || list->size() > most_motion_sources) {
    return std::unexpected(invalid_args_text(key, command, "a list of at most " + std::to_string(most_motion_sources) + " entries expected"));
  }
  for (const Json& entry : *list) {
    auto request = take_one(entry);
    if (!request) return std::unexpected(invalid_args_text(key, command, request.error()));
    requests.push_back(std::move(*request));
  }
  return requests;
}

namespace {

// A picture the program framed itself: in its work folder, or one of this run's own temporary files
// beside an export's output. A link, or a user's file of any name, is never read.
bool is_framed_by_this_program(const std::string& still, const WorkPlaces& places) {
  struct stat info;
  // lstat() reports on a link itself, where stat() would report on the file it points to and let
  // the link pass as regular.
  if (::lstat(still.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return is_inside_folder(still, places.work) || platform::own_temporary_file(places.records, still).has_value();
}

}  // namespace

std::expected<std::vector<motion::Source>, std::string> load_motion_sources(std::vector<MotionRequest> requests,
                                                                          const WorkPlaces& places) {
  std::vector<motion::Source> sources;
  for (MotionRequest& request : requests) {
    motion::Source& s = request.source;
    // The one size a still may have, taken from the checked width and height; it serves both as
    // the limit for reading and as the exact length expected.
    const size_t bytes = motion::frame_bytes(s.width, s.height);
    if (!is_framed_by_this_program(request.still, places)) {
      return std::unexpected("Not a picture this export framed: " + lossy_utf8(request.still));
    }
    // Links are refused again at the read because the lstat() check was a separate, earlier step,
    // and the path may name something else by now.
    auto still = platform::read_regular_file(request.still, bytes, platform::Links::refuse);
    if (!still) return std::unexpected(file_error_text(request.still, still.error(), bytes));
    // Catches a file that is too short, which the read limit lets through.
    if (still->size() != bytes) {
      return std::unexpected("Not one " + std::to_string(s.width) + "x" + std::to_string(s.height) + " picture: " + request.still);
    }
    // The source gets its own copy of the bytes and is then moved into the result, so the request
    // is used up.
    s.still.assign(still->begin(), still->end());
    sources.push_back(std::move(s));
  }
  return sources;
}

}  // namespace tesselon
