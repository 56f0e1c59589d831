#include "commands/ffmpeg_output.h"
#include "commands/file_answers.h"
#include "commands/find_tool.h"
#include "commands/host_commands.h"
#include "commands/utf8.h"
#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/process.h"

namespace tesselon {

// ffprobe's JSON report as text, unparsed: the interface reads it.
Answer probe(const std::string& path, const std::filesystem::path& program_folder, std::chrono::milliseconds time_limit) {
  // ffprobe would wait on a pipe or read a device for ever; a missing file is left to ffprobe,
  // whose own words the page shows.
  if (platform::is_special_file(path)) return std::unexpected(file_error_text(path, {.kind = platform::FileError::Kind::not_regular}));
  // The "file:" protocol prefix keeps any path a plain file: one starting with "-" is no option,
  // one looking like "http:..." or "concat:..." opens no other protocol.
  //
  // The first decoded frame is reported too: a photo's EXIF orientation reaches ffprobe 5.1 only as
  // that frame's display matrix. "-pattern_type none" keeps the picture reader from taking a name
  // such as "beach%20day.jpg" for a frame-number pattern; other readers ignore it.
  const std::vector<std::string> argv{find_tool("ffprobe", program_folder),
                                      "-v", "error", "-print_format", "json", "-show_format", "-show_streams",
                                      "-show_frames", "-read_intervals", "%+#1", "-pattern_type", "none",
                                      "file:" + path};
  auto run = platform::run_captured(argv, time_limit);
  if (!run) return std::unexpected(run.error());
  if (run->timed_out) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time_limit).count();
    return std::unexpected("Could not read this file: it was still being examined after " + platform::decimal(seconds) +
                           (seconds == 1 ? " second." : " seconds."));
  }
  if (!run->status.success()) {
    // A name that was not valid UTF-8 where it came from (a drop, a dialog) reaches the host with
    // U+FFFD in place of its odd bytes, and so names no file: say that, not "No such file".
    if (path.find(replacement_character) != std::string::npos && !platform::entry_exists(path)) {
      return std::unexpected("Could not read this file: its name is not valid UTF-8 text, so Tesselon cannot open it: " + path +
                             ". Rename the file and add it again.");
    }
    return std::unexpected("Could not read this file: " + std::string(trim(lossy_utf8(run->err))));
  }
  return lossy_utf8(run->out);
}

}  // namespace tesselon
