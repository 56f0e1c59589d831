/*
 * Checks how FFmpeg's progress text turns into job-progress events and how the tail of its output
 * is kept for an error. Text is split into lines, and take_progress_line reads them one by one
 * with a ProgressState that lives across lines; it gives a JobProgress only at a readable
 * out_time_us line. The parsing rules are tested on plain strings through progress_of, the reading
 * loop on a real pipe through events_from.
 */
#include "commands/ffmpeg_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <thread>

#include "test_support.h"

namespace {

using tesselon::JobProgress;
using tesselon::ProgressState;

// FFmpeg 5.1.9's "-progress pipe:1" output for a three-second libx264 encode, as recorded, with
// the time of the second block replaced by the placeholder FFmpeg writes while it is unknown.
constexpr std::string_view recorded_progress =
    "frame=1\nfps=0.00\nstream_0_0_q=0.0\nbitrate=N/A\ntotal_size=48\n"
    "out_time_us=0\nout_time_ms=0\nout_time=00:00:00.000000\ndup_frames=0\ndrop_frames=0\n"
    "speed=N/A\nprogress=continue\n"
    "frame=72\nfps=64.53\nstream_0_0_q=0.0\nbitrate=N/A\ntotal_size=48\n"
    "out_time_us=N/A\nout_time_ms=N/A\nout_time=N/A\ndup_frames=0\ndrop_frames=0\n"
    "speed=   0x\nprogress=continue\n"
    "frame=90\nfps=29.20\nstream_0_0_q=-1.0\nbitrate=2762.6kbits/s\ntotal_size=1001461\n"
    "out_time_us=2900065\nout_time_ms=2900065\nout_time=00:00:02.900065\ndup_frames=0\ndrop_frames=0\n"
    "speed=0.941x\nprogress=end\n";

// One state serves the whole text, so a speed read in one block is still there when the next
// block's time arrives. finish() comes after next_line() has run dry, because it hands out the
// last line when that line has no line end.
std::vector<JobProgress> progress_of(std::string_view output) {
  ProgressState state;
  tesselon::LineSplitter lines;
  lines.feed(output);
  std::vector<JobProgress> found;
  auto take = [&](const std::string& line) {
    if (auto progress = tesselon::take_progress_line(state, line)) found.push_back(*progress);
  };
  while (auto line = lines.next_line()) take(*line);
  if (auto line = lines.finish()) take(*line);
  return found;
}

// Within a block the time comes before the speed, so an event can only carry a speed read earlier.
// The last block's 2900065 microseconds become 2.900065 seconds with "0x" from the second block,
// not with its own "0.941x".
TEST(Progress, RecordedOutputGivesOneEventPerTimedBlockWithThePreviousBlocksSpeed) {
  const std::vector<JobProgress> found = progress_of(recorded_progress);
  ASSERT_EQ(found.size(), 2u);  // the block with "N/A" sends nothing
  EXPECT_EQ(found[0].secs, 0.0);
  EXPECT_EQ(found[0].speed, "");
  EXPECT_DOUBLE_EQ(found[1].secs, 2.900065);
  EXPECT_EQ(found[1].speed, "0x");  // "speed=   0x" trimmed, read in the block before
}

TEST(Progress, LineRules) {
  struct Case {
    std::string_view output;
    std::vector<double> secs;
  };
  const Case cases[] = {
      {"out_time_us=1500000\r\n", {1.5}},              // CR LF line ends
      {"out_time_us=2500000", {2.5}},                   // last line without a line end
      {" out_time_us=1000000\n", {}},                   // only at the start of a line
      {"OUT_TIME_US=1000000\n", {}},                    // case-sensitive
      {"out_time_us= 250000 \n", {0.25}},               // value trimmed
      {"out_time_us=12abc\nout_time_us=\n", {}},        // not a number
      {"out_time_us=-1000000\n", {-1.0}},               // a number all the same
      {"out_time_us=+3e6\n", {3.0}},
      {"out_time_ms=1000000\nout_time=00:00:01\n", {}}  // other keys ignored
  };
  for (const Case& test : cases) {
    const std::vector<JobProgress> found = progress_of(test.output);
    // The counts must agree before the loop indexes test.secs, or a surplus event would read past
    // its end.
    ASSERT_EQ(found.size(), test.secs.size()) << test.output;
    for (size_t i = 0; i < found.size(); ++i) EXPECT_DOUBLE_EQ(found[i].secs, test.secs[i]) << test.output;
  }
}

TEST(Progress, PayloadKeysAndNonFiniteSeconds) {
  EXPECT_EQ(tesselon::job_progress_payload("job7", {.secs = 1.25, .speed = "2.5x"}).dump(),
            R"({"id":"job7","secs":1.25,"speed":"2.5x"})");
  ProgressState state;
  // The number parser accepts "inf", which JSON cannot express, so the payload has to hold null in
  // its place.
  auto infinite = tesselon::take_progress_line(state, "out_time_us=inf");
  ASSERT_TRUE(infinite.has_value());
  EXPECT_TRUE(tesselon::job_progress_payload("j", *infinite)["secs"].is_null());
}

// Feeds `bytes` through a pipe to read_progress, the way FFmpeg's output arrives.
std::vector<host_test::Event> events_from(std::string bytes) {
  // The writer gets its own thread because a write larger than the pipe's buffer blocks until
  // someone reads. Closing the write end is what gives the reader its end of file.
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  std::thread writer([fd = fds[1], bytes] {
    (void)::write(fd, bytes.data(), bytes.size());
    ::close(fd);
  });
  host_test::RecordingEvents events;
  tesselon::read_progress(platform::UniqueFd(fds[0]), "job1", events);
  writer.join();
  return events.events();
}

// The byte 0xff cannot occur in UTF-8. The line holding it ends the reading, so the valid time
// after it sends no second event, while the one before it has already gone out.
TEST(Progress, ReaderStopsAtALineThatIsNotUtf8AndReadsLongLinesWhole) {
  const auto stopped = events_from("out_time_us=1000000\nspeed=\xff\nout_time_us=2000000\n");
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[0].name, "job-progress");
  EXPECT_EQ(stopped[0].payload["id"], "job1");

  const std::string long_speed(20000, 'x');
  const auto long_lines = events_from("speed=" + long_speed + "\nout_time_us=1000000\n");
  ASSERT_EQ(long_lines.size(), 1u);
  EXPECT_EQ(long_lines[0].payload["speed"], long_speed);
}

TEST(ErrorTail, KeepsTheLastLinesInOrder) {
  std::string many;
  for (int i = 1; i <= 30; ++i) many += "line " + std::to_string(i) + "\n";
  const auto tail = tesselon::last_lines(many, 25);
  ASSERT_EQ(tail.size(), 25u);
  EXPECT_EQ(tail.front(), "line 6");
  EXPECT_EQ(tail.back(), "line 30");

  // A CR before the line end is removed, an empty line inside the text counts as a line, and a
  // final line end adds none.
  EXPECT_EQ(tesselon::last_lines("a\r\n\nb", 25), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(tesselon::last_lines("a\n", 25), (std::vector<std::string>{"a"}));
  // 0xc3 opens a two-byte character, but 0x28 cannot continue one, so the line is left out.
  EXPECT_TRUE(tesselon::last_lines("bad \xc3\x28 bytes\n", 25).empty());
}

}  // namespace
