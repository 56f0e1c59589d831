#pragma once
// The slow zoom and pan of a framed still picture, made frame by frame from the raw yuv420p frame
// the export framed it into. Each frame is the same, byte for byte, as FFmpeg 5.1's
// `perspective=...:interpolation=linear:eval=frame` makes it from the window the export graph
// describes (web/export/clip-chain.ts), at a fraction of its cost: the window is never turned, so
// each output column samples one source column and each row one source row, and two short tables
// replace the filter's table of every pixel.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tesselon::motion {

enum class Kind { zoom_in, zoom_out, pan_left, pan_right, pan_up, pan_down };

// The kind a motion id of the page names ("zoom-in", "pan-left", ...); nothing for any other text.
std::optional<Kind> kind_named(std::string_view id);

// Bytes of one yuv420p frame: the full-size luma plane and two chroma planes of half the size,
// rounded up on odd sides (as FFmpeg's raw video reader counts them).
size_t frame_bytes(int width, int height);

// The part of the framed picture one frame shows, in its pixels.
struct Window {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The window of frame `frame` of a clip of `clip_frames` frames, computed in the order and the
// precision in which FFmpeg evaluates the graph's expressions, so that it lands on the same doubles.
// `amount` is how far the picture zooms: from 1 to 1 + amount, or held at 1 + amount for a pan.
Window window_at(Kind kind, double amount, int width, int height, long frame, long clip_frames);

// Makes one output frame from `still` (both yuv420p frames of width x height, frame_bytes long).
void resample(std::span<const uint8_t> still, int width, int height, const Window& window, std::span<uint8_t> out);

}  // namespace tesselon::motion
