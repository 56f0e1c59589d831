#include "commands/ffmpeg_output.h"

#include <charconv>
#include <cmath>

#include "commands/utf8.h"
#include "platform/process.h"

namespace tesselon {
namespace {

// Reads the way the progress reader does: 8 KiB at a time; a longer line still arrives whole.
constexpr size_t read_chunk = 8192;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string without_line_end(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

// A decimal floating-point number filling the whole text (locale-independent).
std::optional<double> parse_number(std::string_view text) {
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::string> LineSplitter::next_line() {
  const size_t end = pending_.find('\n', start_);
  if (end == std::string::npos) {
    // Keep the unfinished line only.
    pending_.erase(0, start_);
    start_ = 0;
    return std::nullopt;
  }
  std::string line = without_line_end(std::string_view(pending_).substr(start_, end - start_));
  start_ = end + 1;
  return line;
}

std::optional<std::string> LineSplitter::finish() {
  std::string_view rest = std::string_view(pending_).substr(start_);
  if (rest.empty()) return std::nullopt;
  std::string line = without_line_end(rest);
  pending_.clear();
  start_ = 0;
  return line;
}

std::optional<JobProgress> take_progress_line(ProgressState& state, std::string_view line) {
  constexpr std::string_view speed_key = "speed=";
  constexpr std::string_view time_key = "out_time_us=";
  if (line.starts_with(speed_key)) {
    state.speed = trim(line.substr(speed_key.size()));
    return std::nullopt;
  }
  if (!line.starts_with(time_key)) return std::nullopt;
  // FFmpeg writes "N/A" while the output time is not known yet.
  const auto microseconds = parse_number(trim(line.substr(time_key.size())));
  if (!microseconds) return std::nullopt;
  return JobProgress{.secs = *microseconds / 1000000.0, .speed = state.speed};
}

Json job_progress_payload(std::string_view id, const JobProgress& progress) {
  Json payload = Json::object();
  payload["id"] = id;
  payload["secs"] = std::isfinite(progress.secs) ? Json(progress.secs) : Json(nullptr);
  payload["speed"] = progress.speed;
  return payload;
}

void read_progress(platform::UniqueFd output, const std::string& id, EventSink& events) {
  ProgressState state;
  LineSplitter lines;
  char buffer[read_chunk];
  // Returns false at a line that is not valid UTF-8: the rest of the report is not read.
  auto take = [&](const std::string& line) {
    if (!is_valid_utf8(line)) return false;
    if (auto progress = take_progress_line(state, line)) {
      try {
        events.emit("job-progress", job_progress_payload(id, *progress));
      } catch (...) {
        // A page that cannot be told is no reason to stop the job.
      }
    }
    return true;
  };
  for (;;) {
    const ssize_t got = platform::read_some(output.get(), buffer, sizeof buffer);
    if (got <= 0) break;
    lines.feed(std::string_view(buffer, static_cast<size_t>(got)));
    while (auto line = lines.next_line()) {
      if (!take(*line)) return;
    }
  }
  if (auto line = lines.finish()) take(*line);
}

std::vector<std::string> last_lines(std::string_view bytes, size_t count) {
  if (!is_valid_utf8(bytes)) return {};
  LineSplitter splitter;
  splitter.feed(bytes);
  std::vector<std::string> all;
  while (auto line = splitter.next_line()) all.push_back(std::move(*line));
  if (auto line = splitter.finish()) all.push_back(std::move(*line));
  const size_t skip = all.size() > count ? all.size() - count : 0;
  return {std::make_move_iterator(all.begin() + static_cast<ptrdiff_t>(skip)), std::make_move_iterator(all.end())};
}

std::vector<std::string> collect_stderr_tail(platform::UniqueFd errors) {
  std::string text;
  char buffer[read_chunk];
  for (;;) {
    const ssize_t got = platform::read_some(errors.get(), buffer, sizeof buffer);
    if (got <= 0) break;  // the end, or a read error: keep what was read
    text.append(buffer, static_cast<size_t>(got));
  }
  return last_lines(text, error_tail_lines);
}

}  // namespace tesselon
