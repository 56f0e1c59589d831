#pragma once
// Reading what FFmpeg writes while a job runs: the "-progress pipe:1" report on its standard
// output, and the tail of its error output. The parsing is pure; the readers drain a pipe.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"
#include "commands/command.h"

namespace tesselon {

// Splits a byte stream into lines: a line ends at "\n", which is removed along with a "\r" right
// before it; what follows the last "\n" is a line too when the stream ends.
class LineSplitter {
public:
  void feed(std::string_view bytes) { pending_.append(bytes); }
  // The next complete line, if there is one.
  std::optional<std::string> next_line();
  // At the end of the stream: the unterminated last line, if any.
  std::optional<std::string> finish();

private:
  std::string pending_;
  size_t start_ = 0;
};

// The state a job's progress reader carries from one line to the next.
struct ProgressState {
  std::string speed;  // the last "speed=" value, trimmed; "" before the first
};

struct JobProgress {
  double secs = 0;
  std::string speed;
};

// Takes one progress line. "speed=" updates the state; "out_time_us=" with a number gives the
// progress to report (a placeholder such as "N/A" gives none); any other line is ignored.
std::optional<JobProgress> take_progress_line(ProgressState& state, std::string_view line);

// The `job-progress` payload: {"id", "secs", "speed"}, `secs` null when it is not finite.
Json job_progress_payload(std::string_view id, const JobProgress& progress);

// Reads FFmpeg's progress report to its end and emits `job-progress` to `events` for each
// "out_time_us=" line. Stops early at a read error or at a line that is not valid UTF-8.
void read_progress(platform::UniqueFd output, const std::string& id, EventSink& events);

// The last `count` lines of an error output, oldest first; nothing when the bytes are not
// valid UTF-8 as a whole.
std::vector<std::string> last_lines(std::string_view bytes, size_t count);

inline constexpr size_t error_tail_lines = 25;

// Reads FFmpeg's error output to its end and keeps its last 25 lines.
std::vector<std::string> collect_stderr_tail(platform::UniqueFd errors);

// Text without white space at either end.
std::string_view trim(std::string_view text);

}  // namespace tesselon
