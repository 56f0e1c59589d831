// One FFmpeg job as the host's run_ffmpeg runs it, from the command line, so that the export
// benchmarks run the pieces whose moved photos the host writes exactly as the program does.
//   build/bench/run_job <request.json>     request: {"args": [...], "motion": [...]} as the page sends them
// Prints each progress report as "secs=<seconds>" on standard output; on failure FFmpeg's last
// error lines go to standard error and the exit status is 1.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "commands/host_commands.h"
#include "commands/jobs.h"

namespace {

class PrintedEvents : public shell::EventSink {
public:
  void emit(std::string_view, const shell::Json& payload) override {
    std::printf("secs=%g\n", payload.value("secs", 0.0));
    std::fflush(stdout);
  }
};

// Each benchmark step is a process of its own, and reads the files earlier steps wrote: the whole
// file system is its work folder, which the program's checks then leave alone.
tesselon::JobPlaces bench_places() {
  return {.work = {.work = "/", .records = std::filesystem::temp_directory_path() / "tesselon-bench-records"}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: run_job <request.json>\n");
    return 2;
  }
  std::ifstream file(argv[1]);
  const shell::Json request = shell::Json::parse(file);
  auto motion = tesselon::take_motion_sources(request, "run_ffmpeg");
  if (!motion) {
    std::fprintf(stderr, "%s\n", motion.error().c_str());
    return 1;
  }
  tesselon::Jobs jobs;
  PrintedEvents events;
  const std::string id = "bench";
  jobs.enter(id, [] {});
  const shell::Answer answer =
      tesselon::run_ffmpeg(id, request.at("args").get<std::vector<std::string>>(), std::move(*motion), bench_places(), jobs, events);
  if (answer) return 0;
  std::fprintf(stderr, "%s\n", answer.error().c_str());
  return 1;
}
