/*
 * Runs the host's run_ffmpeg command with a motion list and checks what it refuses, what reaches
 * FFmpeg, and what is left when a job ends. A raw yuv420p still is made and recorded with the
 * host, described as a JSON entry, and matched by a raw video input that reads from a pipe.
 * Entries and pipes go together by position: the first entry feeds pipe:3 and the second pipe:4,
 * so the inputs must be listed in the same order. A still has to be made with the same Host that
 * later runs the job, because its record goes into that host's records.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <thread>

#include "motion/motion_frames.h"
#include "platform/process.h"
#include "platform/temporary_files.h"
#include "test_support.h"

namespace {

using host_test::Host;
using host_test::TempFolder;
using shell::Json;
using namespace std::chrono_literals;
namespace motion = tesselon::motion;

// A framed still as an export names it beside its output, of noise from FFmpeg, recorded as the
// host's run records it.
std::string framed_still(const Host& host, const TempFolder& temp, int width, int height, const std::string& clip = "3") {
  // The default clip gives movie.part-lq3x9_0p3.mp4. A test that needs two stills must pass
  // different clips, or the second overwrites the first.
  const std::string path = temp / ("movie.part-lq3x9_0p" + clip + ".mp4");
  // The name ends in .mp4 but the content is bare pixels, so the format is given outright;
  // otherwise FFmpeg would choose one from the ending.
  const std::vector<std::string> argv{"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                      "testsrc2=s=320x240,scale=" + std::to_string(width) + ":" + std::to_string(height) +
                                          ",noise=alls=60:allf=t",
                                      "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", path};
  const auto run = platform::run_captured(argv);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
  // return.
  EXPECT_TRUE(run && run->status.success());
  EXPECT_TRUE(host_test::record_made(host.places().records, path).has_value());
  return path;
}

// The motion covers its whole clip: frames and clipFrames are equal and it starts at frame 0.
Json source(const std::string& still, int width, int height, long frames, const char* kind = "zoom-in") {
  return {{"still", still}, {"width", width}, {"height", height}, {"firstFrame", 0},
          {"frames", frames}, {"clipFrames", frames}, {"kind", kind}, {"amount", 0.12}};
}

// Raw video has no header, so size, pixel format and rate must stand before the -i they describe.
Json raw_input(int width, int height, int fd) {
  return {"-f", "rawvideo", "-pixel_format", "yuv420p", "-video_size", std::to_string(width) + "x" + std::to_string(height),
          "-framerate", "30", "-i", "pipe:" + std::to_string(fd)};
}

// Linux keeps one folder per thread here, the calling thread's included, so the count is at least
// 1.
long threads_of_this_process() {
  long count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// No child of this process is left, running or unreaped.
bool no_child_left() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// Waits about 10 seconds at most (1000 sleeps of 10 ms). The condition is called again for the
// result, so it must bear being asked repeatedly.
template <typename Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(10ms);
  return condition();
}

// The page decides nothing the host must never do: each bad entry is refused before any job
// starts, with the argument's error, and the fake FFmpeg never runs.
TEST(MotionSources, BadEntriesAreRefusedBeforeFfmpegStarts) {
  TempFolder temp;
  Host host(temp.path());
  // A 4x2 picture in yuv420p is 12 bytes: 8 of brightness and 2 for each of the two colour planes.
  const std::string still = framed_still(host, temp, 4, 2);
  const std::string ran = temp / "ran";
  host_test::write_script(temp.path() / "ffmpeg", "touch '" + ran + "'");
  // Opening a pipe that has no writer would block, so this entry also tests that a refusal does
  // not hang; the 5 second limit below would show it.
  const std::string fifo = temp / "movie.part-lq3x9_0p4.mp4";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // 9 bytes where 12 are needed. It is recorded as the good still is, so that its length is what
  // gets it refused.
  host_test::write_file(temp / "movie.part-lq3x9_0p5.mp4", "too short");
  ASSERT_TRUE(host_test::record_made(host.places().records, temp / "movie.part-lq3x9_0p5.mp4").has_value());
  // The right length for 4x2 but never recorded, so size cannot be the reason for its refusal.
  host_test::write_file(temp / "photo.yuv", std::string(12, 'x'));
  const Json good = source(still, 4, 2, 3);
  // Changes one field in a copy of the good entry, so each such case has a single thing wrong.
  const auto with = [&](const char* field, Json value) {
    Json entry = good;
    entry[field] = std::move(value);
    return Json::array({entry});
  };
  // The good entry has a clip of 3 frames, hence the limits of 3 for firstFrame and 4 for frames.
  // Width 6 is in range by itself, but 6x2 needs 18 bytes and the still has 12.
  const struct {
    Json motion;
    std::string error;
  } cases[] = {
      {Json("pipe:3"), "a list of at most 16 entries expected"},
      {Json(std::vector<Json>(17, good)), "a list of at most 16 entries expected"},
      {Json::array({42}), "each entry must be an object"},
      {with("still", "photo.yuv"), "still is not a picture an export framed"},
      {with("still", temp / "photo.yuv"), "Not a picture this export framed: " + temp / "photo.yuv"},
      {with("still", "/etc/passwd"), "Not a picture this export framed: /etc/passwd"},
      {with("still", 7), "still must be a path"},
      {with("width", 0), "width must be from 1 to 8192"},
      {with("height", 9000), "height must be from 1 to 8192"},
      {with("width", 2.5), "width must be a whole number"},
      {with("clipFrames", 2'000'000), "clipFrames must be from 1 to 1000000"},
      {with("firstFrame", -1), "firstFrame must be from 0 to 3"},
      {with("frames", 5), "frames must be from 1 to 4"},
      {with("kind", "spin"), "kind must be one of the motions"},
      {with("kind", "none"), "kind must be one of the motions"},
      {with("amount", 0), "amount must be a number above 0 and at most 1"},
      {with("amount", "0.12"), "amount must be a number above 0 and at most 1"},
      {with("still", fifo), "Not a picture this export framed: " + fifo},
      {with("still", temp / "movie.part-lq3x9_0p5.mp4"), "Not one 4x2 picture: " + temp / "movie.part-lq3x9_0p5.mp4"},
      {with("width", 6), "Not one 6x2 picture: " + still},
  };
  Json args = raw_input(4, 2, 3);
  for (const char* arg : {"-f", "rawvideo"}) args.push_back(arg);
  args.push_back(temp / "out.part-x.yuv");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.motion.dump());
    const auto started = std::chrono::steady_clock::now();
    const shell::Answer answer = host.call("run_ffmpeg", {{"id", "bad"}, {"args", args}, {"motion", c.motion}});
    ASSERT_FALSE(answer.has_value());
    // The reason may stand anywhere in the answer, so wording around it is not fixed by this test.
    EXPECT_NE(answer.error().find(c.error), std::string::npos) << answer.error();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_FALSE(host.jobs.contains("bad"));
  }
  EXPECT_FALSE(std::filesystem::exists(ran));
  // The same arguments with the good entry do start the fake, which shows that the missing file
  // above came from the refusals. The fake reads nothing from its pipe, and the job must still
  // succeed.
  EXPECT_EQ(*host.call("run_ffmpeg", {{"id", "good"}, {"args", args}, {"motion", Json::array({good})}}), Json(nullptr));
  EXPECT_TRUE(std::filesystem::exists(ran));
}

// Two pictures in motion reach FFmpeg as pipe:3 and pipe:4, each frame as the resampler makes it.
TEST(MotionSources, EachPictureReachesFfmpegThroughItsOwnPipe) {
  TempFolder temp;
  Host host;
  // Motions and frame counts differ, so the outputs could not match if the pipes were swapped.
  const struct {
    std::string still;
    const char* kind;
    long frames;
  } pictures[] = {{framed_still(host, temp, 34, 20, "1"), "zoom-in", 5}, {framed_still(host, temp, 34, 20, "2"), "pan-left", 4}};
  Json args = raw_input(34, 20, 3);
  for (const Json& arg : raw_input(34, 20, 4)) args.push_back(arg);
  Json motion = Json::array();
  for (int i = 0; i < 2; ++i) {
    motion.push_back(source(pictures[i].still, 34, 20, pictures[i].frames, pictures[i].kind));
    // Each output names its input; left to choose, FFmpeg would take the same input for both
    // outputs.
    for (const char* arg : {"-map", i == 0 ? "0:v" : "1:v", "-f", "rawvideo"}) args.push_back(arg);
    args.push_back(temp / ("out" + std::to_string(i) + ".part-x.yuv"));
  }
  const shell::Answer answer = host.call("run_ffmpeg", {{"id", "two"}, {"args", args}, {"motion", motion}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  const size_t bytes = motion::frame_bytes(34, 20);
  for (int i = 0; i < 2; ++i) {
    const std::string still = host_test::file_bytes(pictures[i].still);
    std::string expected;
    std::vector<uint8_t> frame(bytes);
    for (long k = 0; k < pictures[i].frames; ++k) {
      // The amount and the count from frame 0 must stay the same as in source(), or the expected
      // frames describe another motion.
      const auto window = motion::window_at(*motion::kind_named(pictures[i].kind), 0.12, 34, 20, k, pictures[i].frames);
      motion::resample({reinterpret_cast<const uint8_t*>(still.data()), bytes}, 34, 20, window, frame);
      expected.append(frame.begin(), frame.end());
    }
    // Compared inside EXPECT_TRUE, a mismatch prints the picture's number and not thousands of raw
    // bytes.
    EXPECT_TRUE(host_test::file_bytes(temp / ("out" + std::to_string(i) + ".part-x.yuv")) == expected) << "picture " << i;
  }
}

// A writer blocked on a full pipe ends when FFmpeg stops reading, whether FFmpeg has all it wants
// or is cancelled: the job answers, and no process and no thread is left behind.
TEST(MotionSources, WritersEndWithTheirFfmpeg) {
  TempFolder temp;
  Host host;
  const std::string still = framed_still(host, temp, 640, 360);
  // One frame is 345,600 bytes, so 100,000 of them come to about 34 GB: far more than a pipe
  // holds, and the writer is still busy when FFmpeg stops.
  const Json motion = Json::array({source(still, 640, 360, 100'000)});
  // The pools' threads are made on first use.
  ASSERT_TRUE(host.call("run_ffmpeg", {{"id", "warm"}, {"args", {"-f", "lavfi", "-i", "color=d=0.1", "-f", "null", temp / "null"}}}));
  // Counted after the warm-up job, or the pools' own threads would look like leftovers below.
  const long threads = threads_of_this_process();

  Json one_frame = raw_input(640, 360, 3);
  for (const char* arg : {"-frames:v", "1", "-f", "null"}) one_frame.push_back(arg);
  one_frame.push_back(temp / "null");
  // FFmpeg leaves after one frame with the writer unfinished, and this counts as success, not as a
  // failed write.
  EXPECT_EQ(*host.call("run_ffmpeg", {{"id", "short"}, {"args", one_frame}, {"motion", motion}}), Json(nullptr));
  EXPECT_TRUE(no_child_left());
  // Children are checked at once, since FFmpeg must be reaped before the job answers. Threads get
  // some time, as an ending one may be listed a moment longer.
  EXPECT_TRUE(eventually([&] { return threads_of_this_process() == threads; }));

  // Encoded, the frames take far longer than the test waits.
  Json slowly = raw_input(640, 360, 3);
  for (const char* arg : {"-c:v", "libx264", "-f", "null"}) slowly.push_back(arg);
  slowly.push_back(temp / "null");
  auto job = host.start("run_ffmpeg", {{"id", "long"}, {"args", slowly}, {"motion", motion}});
  // The first event shows that the job is under way; cancelled sooner, it might not be there to be
  // found, and cancel_job has to answer true.
  ASSERT_TRUE(eventually([&] { return !host.events.events().empty(); }));
  EXPECT_EQ(*host.call("cancel_job", {{"id", "long"}}), Json(true));
  // Bounded, because get() on a job stuck behind its writer would wait without end.
  ASSERT_EQ(job.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(job.get().error(), "Cancelled");
  EXPECT_TRUE(no_child_left());
  EXPECT_TRUE(eventually([&] { return threads_of_this_process() == threads; }));
}

}  // namespace
