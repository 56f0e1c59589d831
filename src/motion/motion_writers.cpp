#include "motion/motion_writers.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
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

void make_frame(const Source& source, long k, std::vector<uint8_t>& frame) {
  const Window window = window_at(source.kind, source.amount, source.width, source.height, source.first_frame + k,
                                  source.clip_frames);
  resample(source.still, source.width, source.height, window, frame);
}

// Makes a source's frames on one thread of its own, each while the one before it goes through the
// pipe: FFmpeg takes a large frame about as long as it takes to make one. It fills one of two
// buffers while the writer empties the other, and stops and is joined when it goes, whether the
// writer wrote every frame or gave up.
class FrameMaker {
public:
  // Throws std::system_error when no thread can start.
  explicit FrameMaker(const Source& source)
      : source_(source), frames_{std::vector<uint8_t>(source.still.size()), std::vector<uint8_t>(source.still.size())} {
    thread_ = std::thread([this] { run(); });
  }
  FrameMaker(const FrameMaker&) = delete;
  FrameMaker& operator=(const FrameMaker&) = delete;
  ~FrameMaker() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // Frame k, once made; it stays as it is until `written(k)`.
  const std::vector<uint8_t>& frame(long k) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return made_ > k; });
    return frames_[k % 2];
  }

  void written(long k) {
    {
      const std::lock_guard lock(mutex_);
      written_ = k + 1;
    }
    changed_.notify_all();
  }

private:
  void run() {
    for (long k = 0; k < source_.frame_count; ++k) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || k < written_ + 2; });
        if (stopping_) return;
      }
      make_frame(source_, k, frames_[k % 2]);
      {
        const std::lock_guard lock(mutex_);
        made_ = k + 1;
      }
      changed_.notify_all();
    }
  }

  const Source& source_;
  std::vector<uint8_t> frames_[2];
  std::mutex mutex_;
  std::condition_variable changed_;
  long made_ = 0;
  long written_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

void write_frames(const Source& source, const platform::UniqueFd& pipe, std::string& error) {
  // A write to a pipe nobody reads raises SIGPIPE, which would end the whole program: blocked on
  // this thread, the write fails with EPIPE instead (the pending signal goes with the thread).
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  const auto write_frame = [&](const std::vector<uint8_t>& frame) {
    return write_all(pipe.get(), frame.data(), frame.size(), error) == Wrote::all;
  };
  std::optional<FrameMaker> maker;
  try {
    if (source.frame_count > 1) maker.emplace(source);
  } catch (const std::system_error&) {
    // No thread to spare: each frame is made before it is written.
  }
  if (maker) {
    for (long k = 0; k < source.frame_count; ++k) {
      if (!write_frame(maker->frame(k))) return;
      maker->written(k);
    }
    return;
  }
  std::vector<uint8_t> frame(source.still.size());
  for (long k = 0; k < source.frame_count; ++k) {
    make_frame(source, k, frame);
    if (!write_frame(frame)) return;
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
