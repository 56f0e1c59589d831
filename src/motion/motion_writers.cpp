#include "motion/motion_writers.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace tesselon::motion {
namespace {

enum class Wrote { all, reader_gone, failed };

Wrote write_all(int fd, const uint8_t* bytes, size_t size, std::string& error) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) return Wrote::reader_gone;
      error = std::strerror(errno);
      return Wrote::failed;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return Wrote::all;
}

void write_frames(const Source& source, const platform::UniqueFd& pipe, std::string& error) {
  // A write to a pipe nobody reads raises SIGPIPE, which would end the whole program: blocked on
  // this thread, the write fails with EPIPE instead (the pending signal goes with the thread).
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  std::vector<uint8_t> frame(source.still.size());
  for (long k = 0; k < source.frame_count; ++k) {
    const Window window = window_at(source.kind, source.amount, source.width, source.height, source.first_frame + k,
                                    source.clip_frames);
    resample(source.still, source.width, source.height, window, frame);
    if (write_all(pipe.get(), frame.data(), frame.size(), error) != Wrote::all) return;
  }
}

}  // namespace

void Writers::start(std::vector<Source> sources, std::vector<platform::UniqueFd> pipes) {
  for (size_t i = 0; i < sources.size() && i < pipes.size(); ++i) {
    Writer& writer = *writers_.emplace_back(std::make_unique<Writer>());
    writer.thread = std::thread([&error = writer.error, source = std::move(sources[i]), pipe = std::move(pipes[i])] {
      write_frames(source, pipe, error);
    });
  }
}

std::string Writers::join() {
  std::string first;
  for (const auto& writer : writers_) {
    if (writer->thread.joinable()) writer->thread.join();
    if (first.empty()) first = writer->error;
  }
  return first;
}

Writers::~Writers() { (void)join(); }

}  // namespace tesselon::motion
