#include "commands/encoder_survey.h"

#include <chrono>
#include <optional>
#include <set>
#include <sstream>

#include "platform/process.h"

namespace tesselon {

namespace {

// A graphics card's encoder may refuse small pictures; the program's own encoders test as well on
// a small one, at a fraction of the time and memory (all the tests run at once).
bool is_hardware_encoder(std::string_view encoder) {
  for (std::string_view family : {"_nvenc", "_qsv", "_amf", "_videotoolbox", "_mf"}) {
    if (encoder.ends_with(family)) return true;
  }
  return false;
}

bool is_audio_encoder(std::string_view encoder) { return encoder == "libmp3lame" || encoder == "libopus"; }

// SVT-AV1 sets up thread pools and picture buffers for every core before its first frame: its test
// alone takes about as long as reading the list and then running all the others (0.8 s against
// 0.15 s and 0.5 s, FFmpeg 5.1 on 8 cores), so it runs by itself from the start. x265 sets up its
// pools too, but in a third of that time: it joins the shared run, one FFmpeg start fewer.
bool starts_slowly(std::string_view encoder) { return encoder == "libsvtav1"; }

}  // namespace

std::vector<std::string> encoder_test_args(std::string_view encoder) {
  const std::string name(encoder);
  if (is_audio_encoder(encoder)) {
    return {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=0.2", "-c:a", name, "-f", "null", "-"};
  }
  const std::string size = is_hardware_encoder(encoder) ? "1280x720" : "320x240";
  return {"-hide_banner", "-loglevel", "error", "-f",   "lavfi", "-i", "color=c=gray:s=" + size + ":d=0.2:r=30",
          "-pix_fmt",     "yuv420p",   "-c:v",  name, "-f",    "null", "-"};
}

std::set<std::string, std::less<>> listed_encoders(std::string_view encoders_output) {
  std::set<std::string, std::less<>> names;
  std::istringstream lines{std::string(encoders_output)};
  bool in_list = false;
  for (std::string line; std::getline(lines, line);) {
    // The list follows a line of dashes; each entry is " <flags> <name> <description>".
    if (!in_list) {
      in_list = line.find("------") != std::string::npos;
      continue;
    }
    std::istringstream fields(line);
    std::string flags, name;
    if (fields >> flags >> name) names.insert(name);
  }
  return names;
}

std::set<std::string, std::less<>> listed_filters(std::string_view filters_output) {
  std::set<std::string, std::less<>> names;
  std::istringstream lines{std::string(filters_output)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string flags, name;
    if (!(fields >> flags >> name) || flags.size() != 3) continue;
    const bool flag_letters = (flags[0] == 'T' || flags[0] == '.') && (flags[1] == 'S' || flags[1] == '.') &&
                              (flags[2] == 'C' || flags[2] == '.');
    // The legend's lines ("T.. = Timeline support") have flags too, and "=" for a name.
    if (flag_letters && name != "=") names.insert(name);
  }
  return names;
}

std::vector<std::string> encoder_group_test_args(std::span<const std::string_view> group) {
  if (group.size() == 1) return encoder_test_args(group.front());
  // One input of each kind, each encoder an output of its own, all thrown away.
  std::vector<std::string> args{"-hide_banner", "-loglevel", "error",  "-f", "lavfi", "-i", "color=c=gray:s=320x240:d=0.2:r=30",
                                "-f",           "lavfi",     "-i",     "sine=d=0.2"};
  for (std::string_view encoder : group) {
    const std::string name(encoder);
    if (is_audio_encoder(encoder)) {
      args.insert(args.end(), {"-map", "1:a", "-c:a", name, "-f", "null", "-"});
    } else {
      args.insert(args.end(), {"-map", "0:v", "-pix_fmt", "yuv420p", "-c:v", name, "-f", "null", "-"});
    }
  }
  return args;
}

std::vector<std::vector<std::string_view>> encoder_test_groups(std::span<const std::string_view> encoders) {
  std::vector<std::vector<std::string_view>> groups;
  std::vector<std::string_view> together;
  for (std::string_view encoder : encoders) {
    if (is_hardware_encoder(encoder) || starts_slowly(encoder)) {
      groups.push_back({encoder});
    } else {
      together.push_back(encoder);
    }
  }
  if (!together.empty()) groups.push_back(std::move(together));
  return groups;
}

namespace {

// Starts one FFmpeg run per group. Input is empty rather than the host's: a test in a background
// process group that touched a terminal would be stopped by it.
std::vector<std::optional<platform::ChildProcess>> start_tests(const std::string& ffmpeg,
                                                               const std::vector<std::vector<std::string_view>>& groups) {
  std::vector<std::optional<platform::ChildProcess>> tests;
  tests.reserve(groups.size());
  for (const auto& group : groups) {
    std::vector<std::string> argv = encoder_group_test_args(group);
    argv.insert(argv.begin(), ffmpeg);
    auto child = platform::spawn(argv, {.in = platform::Stdio::null, .out = platform::Stdio::null, .err = platform::Stdio::null});
    tests.push_back(child ? std::optional(std::move(*child)) : std::nullopt);
  }
  return tests;
}

bool passed(std::optional<platform::ChildProcess>& test) {
  if (!test) return false;
  auto status = test->reap();
  return status && status->success();
}

}  // namespace

std::vector<std::string> survey_encoders(const std::string& ffmpeg, std::span<const std::string_view> encoders) {
  // The slow starters' tests take longer than reading the list and starting everything else, so
  // they run while the list is read; a result for an encoder the build does not list is dropped.
  std::vector<std::vector<std::string_view>> early;
  for (std::string_view encoder : encoders) {
    if (starts_slowly(encoder)) early.push_back({encoder});
  }
  auto early_tests = start_tests(ffmpeg, early);

  // Starting FFmpeg costs more than most tests: an encoder this build does not have is not tried.
  // Without a readable list every encoder is tried.
  const std::vector<std::string> list_argv{ffmpeg, "-hide_banner", "-encoders"};
  const auto list_run = platform::run_captured(list_argv, std::chrono::seconds(10));
  const auto listed = list_run ? listed_encoders(list_run->out) : std::set<std::string, std::less<>>{};
  const auto in_build = [&listed](std::string_view encoder) { return listed.empty() || listed.contains(encoder); };
  std::vector<std::string_view> tried;
  for (std::string_view encoder : encoders) {
    if (in_build(encoder) && !starts_slowly(encoder)) tried.push_back(encoder);
  }

  // Fewer FFmpeg starts side by side finish sooner. A group that fails is tried again one encoder
  // at a time, to find which of them failed.
  const auto groups = encoder_test_groups(tried);
  auto tests = start_tests(ffmpeg, groups);
  std::set<std::string_view> working;
  for (size_t i = 0; i < early.size(); ++i) {
    if (passed(early_tests[i]) && in_build(early[i].front())) working.insert(early[i].front());
  }
  std::vector<std::vector<std::string_view>> singles;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (passed(tests[i])) {
      working.insert(groups[i].begin(), groups[i].end());
    } else if (groups[i].size() > 1) {
      for (std::string_view encoder : groups[i]) singles.push_back({encoder});
    }
  }
  auto retests = start_tests(ffmpeg, singles);
  for (size_t i = 0; i < singles.size(); ++i) {
    if (passed(retests[i])) working.insert(singles[i].front());
  }

  std::vector<std::string> names;
  for (std::string_view encoder : encoders) {
    if (working.contains(encoder)) names.emplace_back(encoder);
  }
  return names;
}

}  // namespace tesselon
