#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "motion/motion_frames.h"
#include "motion/motion_writers.h"
#include "platform/process.h"
#include "test_support.h"

namespace {

using host_test::TempFolder;
namespace motion = tesselon::motion;

// The window expressions the export graph gives FFmpeg's perspective filter for each motion, with
// the clip's progress in place of <q>.
struct Expressions {
  std::string scale, left, top;
};

Expressions expressions_for(std::string_view kind, const std::string& q) {
  const std::string zoom = kind == "zoom-in" ? "(1+0.12*" + q + ")" : kind == "zoom-out" ? "(1+0.12*(1-" + q + "))" : "1.12";
  Expressions e{zoom, "(W-W/" + zoom + ")/2", "(H-H/" + zoom + ")/2"};
  if (kind == "pan-left") e.left = "(W-W/" + zoom + ")*" + q;
  if (kind == "pan-right") e.left = "(W-W/" + zoom + ")*(1-" + q + ")";
  if (kind == "pan-up") e.top = "(H-H/" + zoom + ")*" + q;
  if (kind == "pan-down") e.top = "(H-H/" + zoom + ")*(1-" + q + ")";
  return e;
}

std::string perspective_filter(std::string_view kind, long from, long clip_frames) {
  const std::string frame = from > 0 ? "on-1+" + std::to_string(from) : "on-1";
  const Expressions e = expressions_for(kind, "min(1,(" + frame + ")/" + std::to_string(clip_frames) + ")");
  const std::string right = e.left + "+W/" + e.scale;
  const std::string bottom = e.top + "+H/" + e.scale;
  const std::string corners[4][2] = {{e.left, e.top}, {right, e.top}, {e.left, bottom}, {right, bottom}};
  std::string filter = "perspective=";
  for (int i = 0; i < 4; ++i) {
    filter += "x" + std::to_string(i) + "='" + corners[i][0] + "':y" + std::to_string(i) + "='" + corners[i][1] + "':";
  }
  return filter + "interpolation=linear:eval=frame";
}

void run_ffmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto run = platform::run_captured(argv);
  ASSERT_TRUE(run.has_value()) << run.error();
  ASSERT_TRUE(run->status.success()) << run->err;
}

struct Case {
  const char* kind;
  int width, height;
  long from, frames, clip_frames;
};

// Every frame of each motion as FFmpeg's filter makes it from a framed still, against the same
// frames made here: byte for byte, on odd and even sizes, from a clip's first frame or its middle,
// and past its end (where the motion holds still).
TEST(MotionFrames, MatchFfmpegsPerspectiveFilterByteForByte) {
  const Case cases[] = {
      {"zoom-in", 33, 19, 0, 12, 10},   {"zoom-out", 33, 19, 0, 11, 10}, {"pan-left", 33, 19, 3, 8, 10},
      {"pan-right", 34, 20, 0, 10, 9},  {"pan-up", 35, 21, 2, 9, 9},     {"pan-down", 32, 18, 0, 10, 10},
      {"zoom-in", 1920, 1080, 0, 3, 90}, {"zoom-out", 1920, 1080, 44, 3, 90}, {"pan-left", 1920, 1080, 88, 3, 90},
  };
  TempFolder temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + " from " +
                 std::to_string(c.from));
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string still = temp / ("still-" + size + ".yuv");
    const std::string moved = temp / "moved.yuv";
    run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=640x360:r=1,scale=" + size + ",noise=alls=40:allf=t", "-frames:v", "1", "-f", "rawvideo",
                "-pix_fmt", "yuv420p", still});
    run_ffmpeg({"-f", "rawvideo", "-pixel_format", "yuv420p", "-video_size", size, "-framerate", "30", "-i", still, "-vf",
                "loop=loop=" + std::to_string(c.frames - 1) + ":size=1,setpts=N/FRAME_RATE/TB," +
                    perspective_filter(c.kind, c.from, c.clip_frames),
                "-f", "rawvideo", "-pix_fmt", "yuv420p", moved});
    const std::string source = host_test::file_bytes(still);
    const std::string expected = host_test::file_bytes(moved);
    const size_t bytes = motion::frame_bytes(c.width, c.height);
    ASSERT_EQ(source.size(), bytes);
    ASSERT_EQ(expected.size(), bytes * static_cast<size_t>(c.frames));
    const auto kind = motion::kind_named(c.kind);
    ASSERT_TRUE(kind.has_value());
    std::vector<uint8_t> frame(bytes);
    for (long k = 0; k < c.frames; ++k) {
      const auto window = motion::window_at(*kind, 0.12, c.width, c.height, c.from + k, c.clip_frames);
      motion::resample({reinterpret_cast<const uint8_t*>(source.data()), bytes}, c.width, c.height, window, frame);
      const std::string_view made(reinterpret_cast<const char*>(frame.data()), bytes);
      EXPECT_TRUE(made == std::string_view(expected).substr(static_cast<size_t>(k) * bytes, bytes)) << "frame " << k;
    }
  }
}

TEST(MotionFrames, KnowsOnlyTheCataloguesMotions) {
  EXPECT_EQ(motion::kind_named("pan-down"), motion::Kind::pan_down);
  for (const char* other : {"none", "", "Zoom-in", "zoom-in "}) EXPECT_FALSE(motion::kind_named(other).has_value()) << other;
}

// Writers started in two batches: the first one's failure, written by its thread after the second
// batch was added (and the record of writers has grown), is the one join() reports. The first
// writer is held in its write until then: its pipe is full, and only after the second batch is it
// made non-blocking and partly read, so that its next write fails.
TEST(MotionWriters, AWriterStartedBeforeMoreWereAddedReportsItsOwnFailure) {
  const auto source = [](int side) {
    motion::Source s{.width = side, .height = side, .first_frame = 0, .frame_count = 2, .clip_frames = 2,
                     .kind = motion::Kind::zoom_in, .amount = 0.12};
    s.still.assign(motion::frame_bytes(side, side), 0x80);
    return s;
  };
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const platform::UniqueFd read_end(ends[0]);
  const platform::UniqueFd held(::dup(ends[1]));  // the same open pipe as the writer's
  const int capacity = ::fcntl(read_end.get(), F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  motion::Writers writers;
  std::vector<platform::UniqueFd> first;
  first.emplace_back(ends[1]);
  writers.start({source(512)}, std::move(first));
  const auto queued = [&] {
    int bytes = 0;
    return ::ioctl(read_end.get(), FIONREAD, &bytes) == 0 ? bytes : -1;
  };
  for (int waited = 0; queued() < capacity && waited < 30'000; waited += 10) ::usleep(10'000);
  ASSERT_EQ(queued(), capacity) << "the first writer never filled its pipe";
  std::vector<motion::Source> more;
  std::vector<platform::UniqueFd> discarded;
  for (int i = 0; i < 64; ++i) {
    more.push_back(source(4));
    discarded.emplace_back(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  }
  writers.start(std::move(more), std::move(discarded));
  ASSERT_EQ(::fcntl(held.get(), F_SETFL, O_NONBLOCK), 0);
  std::vector<char> room(4096);
  ASSERT_EQ(::read(read_end.get(), room.data(), room.size()), static_cast<ssize_t>(room.size()));
  EXPECT_EQ(writers.join(), std::strerror(EAGAIN));
}

}  // namespace
