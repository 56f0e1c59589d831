#include <future>
#include <system_error>

#include "commands/encoder_survey.h"
#include "commands/find_tool.h"
#include "commands/host_commands.h"
#include "commands/utf8.h"
#include "commands/work_places.h"
#include "platform/folders.h"
#include "platform/os_error.h"
#include "platform/process.h"

namespace tesselon {
namespace {

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

std::string first_line(std::string text) {
  const size_t end = text.find('\n');
  if (end != std::string::npos) {
    text.resize(end);
    if (text.ends_with('\r')) text.pop_back();
  }
  return text;
}

}  // namespace

// Repeats everything at every call: the interface keeps the answer, the host keeps nothing.
Answer tools_info(const ToolPlaces& places) {
  const std::string ffmpeg = find_tool("ffmpeg", places.program_folder);
  const std::vector<std::string> version_argv{ffmpeg, "-version"};
  const std::vector<std::string> filters_argv{ffmpeg, "-hide_banner", "-filters"};
  // The version, the filter list and the encoder survey are separate FFmpeg runs: side by side.
  auto asking_version = std::async(std::launch::async, [&] { return platform::run_captured(version_argv); });
  auto asking_filters = std::async(std::launch::async, [&] { return platform::run_captured(filters_argv, std::chrono::seconds(10)); });
  std::vector<std::string> encoders = survey_encoders(ffmpeg);
  auto version_run = asking_version.get();
  // The filters this build has, so that an export needing one it lacks is refused before it runs;
  // an empty list when it cannot be read.
  const auto filters_run = asking_filters.get();
  const auto listed = filters_run ? listed_filters(filters_run->out) : std::set<std::string, std::less<>>{};
  std::vector<std::string> filters(listed.begin(), listed.end());
  if (!version_run) return std::unexpected("FFmpeg was not found (" + version_run.error() + "). Reinstall Tesselon.");
  // Whatever the exit status, a started FFmpeg gives a version answer. The interface reads the
  // major version from it to choose between "-filter_complex_script" (before 7) and "-/filter_complex".
  std::string version = first_line(lossy_utf8(version_run->out));

  auto folders = work_places(places.identifier);
  if (!folders) return std::unexpected(folders.error());
  const std::filesystem::path& work = folders->work;
  std::error_code error;
  std::filesystem::create_directories(work, error);
  if (error) return std::unexpected(platform::os_error_text(error.value()));

  return Json{
      {"ffmpeg", lossy_utf8(ffmpeg)},
      {"version", std::move(version)},
      {"encoders", std::move(encoders)},
      {"cache", path_text(work)},
      {"videos", path_text(platform::videos_folder())},
      {"platform", "linux"},
      // Beyond the keys every build answers, after them.
      {"filters", std::move(filters)},
  };
}

}  // namespace tesselon
