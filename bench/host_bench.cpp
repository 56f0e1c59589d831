// Host benchmarks, printed as figures:
//  - tools_info against the slowest single encoder test: the survey runs its tests side by side
//    in a few FFmpeg runs, so the whole command should take about as long as its slowest test;
//  - run_ffmpeg's whole job against the same FFmpeg command started directly: the host's share
//    (spawning, progress parsing, events, the error tail) should stay within 2 %.
// Usage: host_bench [rounds]   (default 5; the median of the rounds is printed)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/encoder_survey.h"
#include "commands/host_commands.h"
#include "commands/jobs.h"
#include "platform/process.h"
#include "timing.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_since;

// CPU time of the host process itself (all its threads, not its children).
double own_cpu_seconds() {
  rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class CountingEvents : public shell::EventSink {
public:
  void emit(std::string_view, const shell::Json& payload) override {
    (void)payload.dump();  // the shell serialises every event
    ++count;
  }
  std::atomic<int> count = 0;
};

double run_direct(const std::vector<std::string>& argv) {
  const auto start = Clock::now();
  auto child = platform::spawn(argv, {.in = platform::Stdio::null, .out = platform::Stdio::null, .err = platform::Stdio::null});
  if (!child) {
    std::fprintf(stderr, "cannot start ffmpeg: %s\n", child.error().c_str());
    std::exit(1);
  }
  (void)child->reap();
  return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // Under TMPDIR, as the other benchmarks write, so a machine whose /tmp is small or shared can
  // send the work elsewhere.
  std::error_code no_temp;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(no_temp);
  const char* asked = std::getenv("TMPDIR");
  std::string folder_pattern = ((no_temp ? std::filesystem::path(asked ? asked : "/tmp") : temp) / "tesselon-bench-XXXXXX").string();
  if (no_temp || ::mkdtemp(folder_pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot make a work folder as %s (set TMPDIR to a writable folder)\n", folder_pattern.c_str());
    return 1;
  }
  const std::filesystem::path folder = folder_pattern;
  ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);

  // 1. tools_info against its slowest encoder test.
  std::vector<double> survey_times, slowest_times, sequential_times;
  std::string slowest_name;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    const shell::Answer info = tesselon::tools_info({.program_folder = {}, .identifier = "org.tesselon.bench"});
    survey_times.push_back(seconds_since(start));
    if (!info) {
      std::fprintf(stderr, "tools_info failed: %s\n", info.error().c_str());
      return 1;
    }
    double slowest = 0, sequential = 0;
    for (std::string_view encoder : tesselon::surveyed_encoders) {
      std::vector<std::string> test = tesselon::encoder_test_args(encoder);
      test.insert(test.begin(), "ffmpeg");
      const double took = run_direct(test);
      sequential += took;
      if (took > slowest) {
        slowest = took;
        slowest_name = encoder;
      }
    }
    slowest_times.push_back(slowest);
    sequential_times.push_back(sequential);
  }
  const double survey = median(survey_times);
  const double slowest = median(slowest_times);
  const std::string slowest_label = "slowest single encoder test (" + slowest_name + ")";
  std::printf("%-40s %7.3f s\n", "tools_info (the build's encoders)", survey);
  std::printf("%-40s %7.3f s\n", slowest_label.c_str(), slowest);
  std::printf("%-40s %7.2f\n", "ratio", survey / slowest);
  std::printf("%-40s %7.3f s\n\n", "the 21 tests one after another", median(sequential_times));

  // 2. run_ffmpeg against the same command run directly: a 20-second 1280x720 H.264 encode of
  // moving colour, a source the host admits (it makes the colour flows from it).
  const std::string output = (folder / "bench.mp4").string();
  const std::vector<std::string> job_args{"-f", "lavfi", "-i", "gradients=s=1280x720:r=30:d=20:speed=0.02", "-c:v", "libx264",
                                          "-preset", "veryfast", "-pix_fmt", "yuv420p", output};
  std::vector<std::string> direct{"ffmpeg", "-hide_banner", "-y", "-nostats", "-progress", "pipe:1"};
  direct.insert(direct.end(), job_args.begin(), job_args.end());

  tesselon::Jobs jobs;
  CountingEvents events;
  std::vector<double> hosted_times, direct_times, host_cpu_times;
  for (int round = 0; round < rounds; ++round) {
    // Alternate the two, so that warm caches and background load fall on both alike.
    direct_times.push_back(run_direct(direct));
    const double cpu_before = own_cpu_seconds();
    const auto start = Clock::now();
    // As the dispatcher does: a job runs only under an id entered in the table.
    jobs.enter("bench", [] {});
    const shell::Answer answer = tesselon::run_ffmpeg("bench", job_args, {}, {.work = {.work = folder, .records = folder / "records"}}, jobs, events);
    hosted_times.push_back(seconds_since(start));
    host_cpu_times.push_back(own_cpu_seconds() - cpu_before);
    if (!answer) {
      std::fprintf(stderr, "run_ffmpeg failed: %s\n", answer.error().c_str());
      return 1;
    }
  }
  const double hosted = median(hosted_times);
  const double plain = median(direct_times);
  std::printf("%-40s %7.3f s  (%d progress events a job)\n", "run_ffmpeg whole job (20 s 720p H.264)", hosted,
              events.count.load() / rounds);
  std::printf("%-40s %7.3f s\n", "same FFmpeg command run directly", plain);
  std::printf("%-40s %+7.2f %%\n", "overhead (wall clock)", (hosted / plain - 1) * 100);
  // Wall-clock figures carry the machine's noise; the host's own CPU time per job does not.
  std::printf("%-40s %7.2f ms  (%.3f %% of the job)\n", "host CPU time per job", median(host_cpu_times) * 1000,
              median(host_cpu_times) / hosted * 100);

  std::filesystem::remove_all(folder);
  return 0;
}
