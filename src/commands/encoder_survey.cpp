#include "commands/encoder_survey.h"

#include <optional>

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

std::vector<std::string> survey_encoders(const std::string& ffmpeg, std::span<const std::string_view> encoders) {
  // Input is empty rather than the host's: a test in a background process group that touched a
  // terminal would be stopped by it.
  std::vector<std::optional<platform::ChildProcess>> tests;
  tests.reserve(encoders.size());
  for (std::string_view encoder : encoders) {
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
