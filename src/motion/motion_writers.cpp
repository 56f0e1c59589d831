#include "motion/motion_writers.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <system_error>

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
  const auto make = [&source](long k, std::vector<uint8_t>& frame) {
    const Window window = window_at(source.kind, source.amount, source.width, source.height, source.first_frame + k,
                                    source.clip_frames);
    resample(source.still, source.width, source.height, window, frame);
  };
  // Each frame is made while the one before it goes through the pipe: FFmpeg takes a large frame
  // about as long as it takes to make one.
  std::vector<uint8_t> frames[2] = {std::vector<uint8_t>(source.still.size()), std::vector<uint8_t>(source.still.size())};
  if (source.frame_count > 0) make(0, frames[0]);
  for (long k = 0; k < source.frame_count; ++k) {
    const bool more = k + 1 < source.frame_count;
    std::vector<uint8_t>& following = frames[(k + 1) % 2];
    std::future<void> next;
    try {
      if (more) next = std::async(std::launch::async, make, k + 1, std::ref(following));
    } catch (const std::system_error&) {
      // No thread to spare: the next frame is made after this one is written.
    }
    // On an early return the future waits for the frame being made before its buffer goes.
    if (write_all(pipe.get(), frames[k % 2].data(), frames[k % 2].size(), error) != Wrote::all) return;
    if (next.valid()) {
      next.get();
    } else if (more) {
      make(k + 1, following);
    }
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
