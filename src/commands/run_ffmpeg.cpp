#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>

#include "commands/ffmpeg_checks.h"
#include "commands/ffmpeg_output.h"
#include "commands/find_tool.h"
#include "commands/host_commands.h"
#include "commands/jobs.h"
#include "commands/motion_sources.h"
#include "motion/motion_writers.h"
#include "platform/process.h"

namespace tesselon {
namespace {

// Machine-readable progress on standard output, no banner and no statistics line on the error
// output, and outputs overwritten without asking (nobody could answer).
constexpr std::string_view leading_args[] = {"-hide_banner", "-y", "-nostats", "-progress", "pipe:1"};

// What a motion pipe holds: a megabyte (the most Linux gives a program by default) hands a 4K frame
// over in a dozen steps instead of two hundred.
constexpr size_t motion_pipe_bytes = size_t{1} << 20;

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

// Removes the job's entry from Jobs on every way out. Declared after the child, it is destroyed
// (and removes the entry) before the child's handle reaps it, so the entry never names a process
// id the system may have handed on.
class JobEntry {
public:
  JobEntry(Jobs& jobs, const std::string& id) : jobs_(jobs), id_(id) {}
  JobEntry(const JobEntry&) = delete;
  JobEntry& operator=(const JobEntry&) = delete;
  ~JobEntry() {
    if (!removed_) jobs_.remove(id_);
  }
  // Returns whether the entry was still there, i.e. nobody cancelled the job.
  bool remove() {
    removed_ = true;
    return jobs_.remove(id_);
  }

private:
  Jobs& jobs_;
  const std::string& id_;
  bool removed_ = false;
};

}  // namespace

Answer run_ffmpeg(const std::string& id, const std::vector<std::string>& args, std::vector<MotionRequest> motion,
                  const JobPlaces& places, Jobs& jobs, EventSink& events) {
  // Whatever the page sent, nothing is started that reads or writes what no export may: the job
  // was entered when the page asked for it; refused, it never starts.
  const auto refuse = [&](std::string text) -> Answer {
    jobs.remove(id);
    return std::unexpected(std::move(text));
  };
  const FfmpegArguments named = read_ffmpeg_arguments(args);
  if (auto refusal = arguments_refusal(named, motion.size())) return refuse(std::move(*refusal));
  if (auto refusal = files_refusal(named, places.work.work)) return refuse(std::move(*refusal));
  auto sources = load_motion_sources(std::move(motion), places.work);
  if (!sources) return refuse(std::move(sources.error()));
  // Declared before the child: a job that does not end well removes what it made beside the
  // output only once FFmpeg has ended.
  auto claimed = claim_outputs(named, places.work);
  if (!claimed) return refuse(std::move(claimed.error()));
  // Each picture in motion reaches FFmpeg through a pipe of its own, as descriptor 3, 4, ...
  std::vector<platform::UniqueFd> pipe_reads, pipe_writes;
  std::vector<int> handed;
  for (size_t i = 0; i < sources->size(); ++i) {
    auto pipe = platform::open_pipe(motion_pipe_bytes);
    if (!pipe) return refuse(std::move(pipe.error()));
    handed.push_back(pipe->read_end.get());
    pipe_reads.push_back(std::move(pipe->read_end));
    pipe_writes.push_back(std::move(pipe->write_end));
  }
  std::vector<std::string> argv{find_tool("ffmpeg", places.program_folder)};
  argv.insert(argv.end(), std::begin(leading_args), std::end(leading_args));
  const std::vector<std::string> pinned = with_pinned_protocols(args, named);
  argv.insert(argv.end(), pinned.begin(), pinned.end());
  std::fprintf(stderr, "tesselon: job %s: %s\n", id.c_str(), platform::command_line_text(argv).c_str());

  // Declared before the child, so that they are joined only after the child has been killed and
  // reaped on every way out: a writer blocked on a full pipe ends when its reader goes.
  motion::Writers writers;
  std::optional<platform::ChildProcess> child;
  std::string start_error;
  const Jobs::Start started = jobs.start(id, [&]() -> std::optional<pid_t> {
    auto spawned = platform::spawn(argv, {.in = platform::Stdio::null, .out = platform::Stdio::pipe, .err = platform::Stdio::pipe,
                                          .handed = handed});
    // FFmpeg holds the read ends now; with ours closed, its end is the only reader.
    pipe_reads.clear();
    if (!spawned) {
      start_error = std::move(spawned.error());
      return std::nullopt;
    }
    child.emplace(std::move(*spawned));
    return child->pid();
  });
  if (started == Jobs::Start::cancelled) return std::unexpected(std::string(cancelled_job_text));
  if (started == Jobs::Start::failed) return std::unexpected(start_error);
  JobEntry entry(jobs, id);

  std::vector<std::string> tail;
  std::thread tail_reader;
  try {
    writers.start(std::move(*sources), std::move(pipe_writes));
    tail_reader = std::thread([&tail, errors = std::move(child->stderr_pipe())]() mutable {
      tail = collect_stderr_tail(std::move(errors));
    });
  } catch (const std::system_error& error) {
    // Leaving this scope removes the entry, then kills and reaps FFmpeg.
    return std::unexpected(std::string(error.what()));
  }

  try {
    read_progress(std::move(child->stdout_pipe()), id, events);
  } catch (...) {
    // The error-output thread ends only when FFmpeg does.
    child->kill_group();
    tail_reader.join();
    throw;
  }
  const auto status = child->wait_for_exit();
  tail_reader.join();
  const bool cancelled = !entry.remove();
  // Only now, with the entry gone, may the id return to the system.
  (void)child->reap();
  // FFmpeg has ended, so every pipe's reader has gone and no writer can block.
  const std::string writer_error = writers.join();

  if (!status) return std::unexpected(status.error());
  // A picture whose frames stopped short would have left FFmpeg repeating its last frame.
  if (status->success() && !writer_error.empty()) return std::unexpected("A picture in motion could not be written: " + writer_error);
  // The exit code decides before the cancel does: a job that finished answers null, and its files
  // are the export's to claim.
  if (status->success()) {
    for (platform::TemporaryFile& file : *claimed) file.keep();
    return nullptr;
  }
  if (cancelled) return std::unexpected(std::string(cancelled_job_text));
  return std::unexpected(joined_lines(tail));
}

}  // namespace tesselon
