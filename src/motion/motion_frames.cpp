#include "motion/motion_frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace tesselon::motion {
namespace {

// The filter places each sample in 1/256 of a pixel and weighs the two neighbours on each axis by
// those fractions.
constexpr int sub_bits = 8;
constexpr int sub_steps = 1 << sub_bits;

// The projective map from an output pixel (x, y) to its place in the source, as the filter derives it
// from the window's four corners (top left, top right, bottom left, bottom right) in its "source"
// sense: place = (a x + b y + c, d x + e y + f) / (g x + h y + i). Every product and sum is taken in
// the filter's order: a window of whole doubles then gives the filter's doubles.
struct Projection {
  double a, b, c, d, e, f, g, h, i;
};

Projection projection_of(const Window& window, int width, int height) {
  const double w = width;
  const double hgt = height;
  const std::array<std::array<double, 2>, 4> corner = {{{window.left, window.top},
                                                        {window.right, window.top},
                                                        {window.left, window.bottom},
                                                        {window.right, window.bottom}}};
  const auto X = [&](int k) { return corner[k][0]; };
  const auto Y = [&](int k) { return corner[k][1]; };
  const double across_x = X(0) - X(1) - X(2) + X(3);
  const double across_y = Y(0) - Y(1) - Y(2) + Y(3);
  Projection p{};
  p.g = (across_x * (Y(2) - Y(3)) - across_y * (X(2) - X(3))) * hgt;
  p.h = (across_y * (X(1) - X(3)) - across_x * (Y(1) - Y(3))) * w;
  const double q = (X(1) - X(3)) * (Y(2) - Y(3)) - (X(2) - X(3)) * (Y(1) - Y(3));
  p.a = q * (X(1) - X(0)) * hgt + p.g * X(1);
  p.b = q * (X(2) - X(0)) * w + p.h * X(2);
  p.c = q * X(0) * w * hgt;
  p.d = q * (Y(1) - Y(0)) * hgt + p.g * Y(1);
  p.e = q * (Y(2) - Y(0)) * w + p.h * Y(2);
  p.f = q * Y(0) * w * hgt;
  p.i = q * w * hgt;
  return p;
}

// A place in 1/256 pixel, rounded half to even as the filter rounds it.
int to_steps(double numerator, double denominator) {
  return static_cast<int>(std::lrint(sub_steps * numerator / denominator));
}

struct Place {
  int u, v;
};

Place place_of(const Projection& p, int x, int y) {
  const double denominator = p.g * x + p.h * y + p.i;
  return {to_steps(p.a * x + p.b * y + p.c, denominator), to_steps(p.d * x + p.e * y + p.f, denominator)};
}

// A window that is not turned maps columns to columns and rows to rows: then (and only then) the
// place of a pixel is its column's place across and its row's place down.
bool is_separable(const Projection& p) { return p.b == 0 && p.d == 0 && p.g == 0 && p.h == 0; }

// One axis of one plane: for each output column (or row), the source index before it and the
// weight of the one after it, from the place of the luma sample the plane's sample sits on.
struct Axis {
  std::vector<int> index;
  std::vector<int> weight;
};

// `steps` holds the place of each luma column (or row); a plane of half size takes every other one.
Axis axis_of(std::span<const int> steps, int size, int shift) {
  Axis axis{std::vector<int>(size), std::vector<int>(size)};
  for (int k = 0; k < size; ++k) {
    const int at = steps[static_cast<size_t>(k) << shift] >> shift;
    axis.weight[k] = at & (sub_steps - 1);
    axis.index[k] = at >> sub_bits;
  }
  return axis;
}

struct Plane {
  const uint8_t* src;
  uint8_t* dst;
  int width, height;
};

// The blend of the four samples around a place inside the plane: `top` and `below` are the rows
// above and below it, u its column, sub_u and sub_v its fractions.
inline uint8_t blend(const uint8_t* top, const uint8_t* below, int u, int sub_u, int sub_v) {
  const int value = (sub_steps - sub_v) * ((sub_steps - sub_u) * top[u] + sub_u * top[u + 1]) +
                    sub_v * ((sub_steps - sub_u) * below[u] + sub_u * below[u + 1]);
  return static_cast<uint8_t>((value + (1 << (2 * sub_bits - 1))) >> (2 * sub_bits));
}

// One sample, with the filter's edge rule: an index whose neighbour lies outside the plane is held
// at the edge and that axis is not blended.
uint8_t sample(const Plane& plane, int u, int sub_u, int v, int sub_v) {
  const int w = plane.width;
  const int h = plane.height;
  const uint8_t* s = plane.src;
  const bool inside_u = static_cast<unsigned>(u) < static_cast<unsigned>(w - 1);
  const bool inside_v = static_cast<unsigned>(v) < static_cast<unsigned>(h - 1);
  int value;
  if (inside_u && inside_v) {
    const uint8_t* top = s + static_cast<ptrdiff_t>(v) * w;
    return blend(top, top + w, u, sub_u, sub_v);
  }
  if (inside_u) {
    const uint8_t* row = s + static_cast<ptrdiff_t>(v < 0 ? 0 : h - 1) * w + u;
    value = ((sub_steps - sub_u) * row[0] + sub_u * row[1] + (1 << (sub_bits - 1))) >> sub_bits;
  } else {
    const int column = u < 0 ? 0 : w - 1;
    if (inside_v) {
      const uint8_t* top = s + static_cast<ptrdiff_t>(v) * w + column;
      value = ((sub_steps - sub_v) * top[0] + sub_v * top[w] + (1 << (sub_bits - 1))) >> sub_bits;
    } else {
      value = s[static_cast<ptrdiff_t>(v < 0 ? 0 : h - 1) * w + column];
    }
  }
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// The rows above and below a place blended down first, without rounding: the filter's blend of
// four samples, (1 - v)((1 - u) a + u b) + v((1 - u) c + u d), is the same sum as
// (1 - u)((1 - v) a + v c) + u((1 - v) b + v d), so blending each column once and then across
// gives its bytes. The blend down runs over whole rows, which the compiler turns into vector
// steps; the blend across reads two samples instead of four.
void blend_down(const uint8_t* top, const uint8_t* below, int sub_v, int width, uint16_t* blended) {
  const int keep = sub_steps - sub_v;
  for (int x = 0; x < width; ++x) blended[x] = static_cast<uint16_t>(keep * top[x] + sub_v * below[x]);
}

void resample_separable(const Plane& plane, int shift, std::span<const int> columns, std::span<const int> rows) {
  const Axis across = axis_of(columns, plane.width, shift);
  const Axis down = axis_of(rows, plane.height, shift);
  const int w = plane.width;
  const int h = plane.height;
  std::vector<uint16_t> blended(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    uint8_t* out = plane.dst + static_cast<ptrdiff_t>(y) * w;
    const int v = down.index[y];
    const int sub_v = down.weight[y];
    if (static_cast<unsigned>(v) < static_cast<unsigned>(h - 1)) {
      // The common case, both neighbours inside on both axes, without the edge tests of `sample`.
      const uint8_t* top = plane.src + static_cast<ptrdiff_t>(v) * w;
      blend_down(top, top + w, sub_v, w, blended.data());
      for (int x = 0; x < w; ++x) {
        const int u = across.index[x];
        const int sub_u = across.weight[x];
        if (static_cast<unsigned>(u) < static_cast<unsigned>(w - 1)) {
          const int value = (sub_steps - sub_u) * blended[u] + sub_u * blended[u + 1];
          out[x] = static_cast<uint8_t>((value + (1 << (2 * sub_bits - 1))) >> (2 * sub_bits));
        } else {
          out[x] = sample(plane, u, sub_u, v, sub_v);
        }
      }
    } else {
      for (int x = 0; x < w; ++x) out[x] = sample(plane, across.index[x], across.weight[x], v, sub_v);
    }
  }
}

void resample_projected(const Plane& plane, int shift, const Projection& p) {
  for (int y = 0; y < plane.height; ++y) {
    for (int x = 0; x < plane.width; ++x) {
      const Place place = place_of(p, x << shift, y << shift);
      const int u = place.u >> shift;
      const int v = place.v >> shift;
      plane.dst[static_cast<ptrdiff_t>(y) * plane.width + x] =
          sample(plane, u >> sub_bits, u & (sub_steps - 1), v >> sub_bits, v & (sub_steps - 1));
    }
  }
}

constexpr std::pair<std::string_view, Kind> kind_ids[] = {
    {"zoom-in", Kind::zoom_in},     {"zoom-out", Kind::zoom_out}, {"pan-left", Kind::pan_left},
    {"pan-right", Kind::pan_right}, {"pan-up", Kind::pan_up},     {"pan-down", Kind::pan_down},
};

}  // namespace

std::optional<Kind> kind_named(std::string_view id) {
  for (const auto& [name, kind] : kind_ids) {
    if (name == id) return kind;
  }
  return std::nullopt;
}

size_t frame_bytes(int width, int height) {
  const size_t luma = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t chroma = static_cast<size_t>((width + 1) / 2) * static_cast<size_t>((height + 1) / 2);
  return luma + 2 * chroma;
}

Window window_at(Kind kind, double amount, int width, int height, long frame, long clip_frames) {
  const double W = width;
  const double H = height;
  // The graph's progress, min(1, frame / clip frames), and its scale: zooms move it from 1 to
  // 1 + amount (or back), pans hold it at 1 + amount.
  const double progress = std::min(1.0, static_cast<double>(frame) / static_cast<double>(clip_frames));
  double scale = 1 + amount;
  if (kind == Kind::zoom_in) scale = 1 + amount * progress;
  if (kind == Kind::zoom_out) scale = 1 + amount * (1 - progress);
  double left = (W - W / scale) / 2;
  double top = (H - H / scale) / 2;
  switch (kind) {
    case Kind::pan_left: left = (W - W / scale) * progress; break;
    case Kind::pan_right: left = (W - W / scale) * (1 - progress); break;
    case Kind::pan_up: top = (H - H / scale) * progress; break;
    case Kind::pan_down: top = (H - H / scale) * (1 - progress); break;
    default: break;
  }
  return {.left = left, .top = top, .right = left + W / scale, .bottom = top + H / scale};
}

void resample(std::span<const uint8_t> still, int width, int height, const Window& window, std::span<uint8_t> out) {
  const Projection p = projection_of(window, width, height);
  const size_t luma = static_cast<size_t>(width) * static_cast<size_t>(height);
  const int chroma_w = (width + 1) / 2;
  const int chroma_h = (height + 1) / 2;
  const size_t chroma = static_cast<size_t>(chroma_w) * static_cast<size_t>(chroma_h);
  const Plane planes[3] = {
      {still.data(), out.data(), width, height},
      {still.data() + luma, out.data() + luma, chroma_w, chroma_h},
      {still.data() + luma + chroma, out.data() + luma + chroma, chroma_w, chroma_h},
  };
  if (!is_separable(p)) {
    // Rounding can leave a window not quite square to the axes; the filter then bends its map by
    // as little, and only the full map gives its bytes.
    for (int k = 0; k < 3; ++k) resample_projected(planes[k], k == 0 ? 0 : 1, p);
    return;
  }
  std::vector<int> columns(static_cast<size_t>(width));
  std::vector<int> rows(static_cast<size_t>(height));
  for (int x = 0; x < width; ++x) columns[x] = place_of(p, x, 0).u;
  for (int y = 0; y < height; ++y) rows[y] = place_of(p, 0, y).v;
  for (int k = 0; k < 3; ++k) resample_separable(planes[k], k == 0 ? 0 : 1, columns, rows);
}

}  // namespace tesselon::motion
