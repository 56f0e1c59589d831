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

}  // namespace

std::vector<std::string> encoder_test_args(std::string_view encoder) {
  const std::string name(encoder);
  if (encoder == "libmp3lame" || encoder == "libopus") {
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

std::vector<std::string> survey_encoders(const std::string& ffmpeg, std::span<const std::string_view> encoders) {
  // Starting FFmpeg costs more than most tests: an encoder this build does not have is not tried.
  // Without a readable list every encoder is tried.
  const std::vector<std::string> list_argv{ffmpeg, "-hide_banner", "-encoders"};
  const auto list_run = platform::run_captured(list_argv, std::chrono::seconds(10));
  const auto listed = list_run ? listed_encoders(list_run->out) : std::set<std::string, std::less<>>{};
  // Input is empty rather than the host's: a test in a background process group that touched a
  // terminal would be stopped by it.
  std::vector<std::optional<platform::ChildProcess>> tests;
  tests.reserve(encoders.size());
  for (std::string_view encoder : encoders) {
    if (!listed.empty() && !listed.contains(encoder)) {
      tests.emplace_back();
      continue;
    }
    std::vector<std::string> argv = encoder_test_args(encoder);
    argv.insert(argv.begin(), ffmpeg);
    auto child = platform::spawn(argv, {.in = platform::Stdio::null, .out = platform::Stdio::null, .err = platform::Stdio::null});
    tests.push_back(child ? std::optional(std::move(*child)) : std::nullopt);
  }
  std::vector<std::string> passed;
  for (size_t i = 0; i < encoders.size(); ++i) {
    if (!tests[i]) continue;
    auto status = tests[i]->reap();
    if (status && status->success()) passed.emplace_back(encoders[i]);
  }
  return passed;
}

}  // namespace tesselon
