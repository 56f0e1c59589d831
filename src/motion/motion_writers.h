#pragma once
// Writers that feed an FFmpeg run the frames of framed still pictures in motion, each through a
// pipe of its own, on a thread of its own.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "motion/motion_frames.h"
#include "platform/unique_fd.h"

namespace tesselon::motion {

// One picture's frames: `frame_count` frames from `first_frame` on, of a clip of `clip_frames`.
struct Source {
  std::vector<uint8_t> still;  // the framed still, one yuv420p frame of width x height
  int width = 0;
  int height = 0;
  long first_frame = 0;
  long frame_count = 0;
  long clip_frames = 0;
  Kind kind = Kind::zoom_in;
  double amount = 0;
};

// Writes each source's frames into its pipe, one thread each, and closes the pipe after the last
// frame. A writer ends early, quietly, when the reader has closed its end (FFmpeg read what it
// needed, ended or was killed): then its write fails with EPIPE rather than raising SIGPIPE.
// Destroying this joins every thread: only do it once no reader can block them, i.e. once the
// FFmpeg that read the pipes has ended.
class Writers {
public:
  Writers() = default;
  Writers(const Writers&) = delete;
  Writers& operator=(const Writers&) = delete;
  ~Writers();

  // Starts one writer per source, writing into the matching pipe. Throws std::system_error when a
  // thread cannot start; the ones started keep running until joined. May be called again: each
  // writer's record stays where its thread wrote it, however many are added.
  void start(std::vector<Source> sources, std::vector<platform::UniqueFd> pipes);

  // Waits for every writer; returns the first failure other than the reader's going, "" if none.
  std::string join();

private:
  struct Writer {
    std::thread thread;
    std::string error;  // written by the thread, so it must never move
  };
  std::vector<std::unique_ptr<Writer>> writers_;
};

}  // namespace tesselon::motion
