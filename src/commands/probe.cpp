#include "commands/ffmpeg_output.h"
#include "commands/find_tool.h"
#include "commands/host_commands.h"
#include "commands/utf8.h"
#include "platform/process.h"

namespace tesselon {

// ffprobe's JSON report as text, unparsed: the interface reads it.
shell::Answer probe(const std::string& path, const std::filesystem::path& program_folder) {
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
  auto run = platform::run_captured(argv);
  if (!run) return std::unexpected(run.error());
  if (!run->status.success()) return std::unexpected("Could not read this file: " + std::string(trim(lossy_utf8(run->err))));
  return lossy_utf8(run->out);
}

}  // namespace tesselon
