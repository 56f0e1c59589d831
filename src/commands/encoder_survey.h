#pragma once
// Which of the encoders the program can use actually work with the FFmpeg found: one short test
// encode each, in a few FFmpeg runs side by side.

#include <array>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tesselon {

inline constexpr std::array<std::string_view, 21> surveyed_encoders = {
    "h264_nvenc", "h264_qsv",  "h264_amf",   "h264_videotoolbox", "libx264",    "libopenh264", "h264_mf",
    "hevc_nvenc", "hevc_qsv",  "hevc_amf",   "hevc_videotoolbox", "libx265",    "hevc_mf",     "av1_nvenc",
    "av1_qsv",    "av1_amf",   "libsvtav1",  "libvpx-vp9",        "prores_ks",  "libmp3lame",  "libopus"};

// FFmpeg's arguments for one test: 0.2 s of a sine tone (audio encoders) or of a grey picture at 30
// frames per second in 4:2:0 (video encoders: 1280x720 for a graphics card's, 320x240 for the
// others), encoded and thrown away.
std::vector<std::string> encoder_test_args(std::string_view encoder);

// FFmpeg's arguments for testing several encoders in one run: one output each from one grey picture
// and one sine tone. A group of one gets `encoder_test_args`.
std::vector<std::string> encoder_group_test_args(std::span<const std::string_view> group);

// How the encoders are tested: a graphics card's encoders, which may fail for want of the card,
// and encoders slow to start, each in a run of its own; all the others in one run.
std::vector<std::vector<std::string_view>> encoder_test_groups(std::span<const std::string_view> encoders);

// The encoder names in the output of `ffmpeg -encoders`.
std::set<std::string, std::less<>> listed_encoders(std::string_view encoders_output);

// The filter names of `ffmpeg -filters`' list: each entry is " <flags> <name> <in->out> <text>"
// after the legend, its flags three of "T", "S", "C" or ".".
std::set<std::string, std::less<>> listed_filters(std::string_view filters_output);

// Tests only the encoders the build lists (all of them when it lists none); the encoders slow to
// start are tested while the list is read, and kept only when it names them. Starts every run before
// waiting for any; a run that fails has its encoders tried again one by one. Keeps the names whose
// test passed, in the order of `encoders` whatever order they finish in.
std::vector<std::string> survey_encoders(const std::string& ffmpeg, std::span<const std::string_view> encoders = surveyed_encoders);

}  // namespace tesselon
