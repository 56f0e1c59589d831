#include "commands/ffmpeg_admission.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "commands/ffmpeg_graph.h"
#include "commands/utf8.h"

namespace tesselon {
namespace {

using Role = OptionRole;

// Every option the program's argument lists give (web/tests/ffmpeg-lists.test.ts makes them all,
// and tests/host/ffmpeg_lists_test.cpp runs this admission over them). Each takes a value unless
// marked, as FFmpeg 5.1 reads it. None of them reads or writes a file of its own choosing.
constexpr std::array admitted_options = {
    AdmittedOption{.name = "i", .role = Role::input},
    AdmittedOption{.name = "f", .role = Role::format},
    AdmittedOption{.name = "filter_complex", .role = Role::graph},
    AdmittedOption{.name = "vf", .role = Role::graph},
    AdmittedOption{.name = "filter_complex_script", .role = Role::graph_file},
    AdmittedOption{.name = "an", .takes_value = false},
    AdmittedOption{.name = "vn", .takes_value = false},
    AdmittedOption{.name = "xerror", .takes_value = false},
    AdmittedOption{.name = "hide_banner", .takes_value = false},
    AdmittedOption{.name = "b", .per_stream = true},
    AdmittedOption{.name = "c", .per_stream = true},
    AdmittedOption{.name = "frames", .per_stream = true},
    AdmittedOption{.name = "profile", .per_stream = true},
    AdmittedOption{.name = "q", .per_stream = true},
    AdmittedOption{.name = "tag", .per_stream = true},
    // Any other type reads every file whose name fits a pattern.
    AdmittedOption{.name = "pattern_type", .only_value = "none"},
    AdmittedOption{.name = "ac"},
    AdmittedOption{.name = "bf"},
    AdmittedOption{.name = "bufsize"},
    AdmittedOption{.name = "color_primaries"},
    AdmittedOption{.name = "color_range"},
    AdmittedOption{.name = "color_trc"},
    AdmittedOption{.name = "colorspace"},
    AdmittedOption{.name = "cpu-used"},
    AdmittedOption{.name = "crf"},
    AdmittedOption{.name = "deadline"},
    AdmittedOption{.name = "err_detect"},
    AdmittedOption{.name = "framerate"},
    AdmittedOption{.name = "g"},
    AdmittedOption{.name = "loglevel"},
    AdmittedOption{.name = "loop"},
    AdmittedOption{.name = "map"},
    AdmittedOption{.name = "maxrate"},
    AdmittedOption{.name = "metadata"},
    AdmittedOption{.name = "movflags"},
    AdmittedOption{.name = "pix_fmt"},
    AdmittedOption{.name = "pixel_format"},
    AdmittedOption{.name = "preset"},
    AdmittedOption{.name = "quality"},
    AdmittedOption{.name = "rc"},
    AdmittedOption{.name = "row-mt"},
    AdmittedOption{.name = "safe"},
    AdmittedOption{.name = "ss"},
    AdmittedOption{.name = "stream_loop"},
    AdmittedOption{.name = "t"},
    AdmittedOption{.name = "thread_queue_size"},
    AdmittedOption{.name = "threads"},
    AdmittedOption{.name = "vendor"},
    AdmittedOption{.name = "video_size"},
};

// FFmpeg 7 reads the graph of "-/filter_complex" from the file named; 5.1 refuses the spelling.
constexpr AdmittedOption graph_file_option{.name = "/filter_complex", .role = Role::graph_file};

// The single-picture readers name a picture by the kind its bytes hold, for a name with "%".
constexpr std::array<std::string_view, 10> input_formats = {
    "lavfi", "concat", "image2", "rawvideo", "png_pipe", "jpeg_pipe", "gif", "bmp_pipe", "tiff_pipe", "webp_pipe"};
constexpr std::array<std::string_view, 3> output_formats = {"mp4", "rawvideo", "null"};
// The kinds of file the program writes without naming a format: movies, sound, and the pictures
// of preparation (working copies, thumbnails, waveforms).
constexpr std::array<std::string_view, 8> movie_endings = {"mp4", "mov", "mkv", "webm", "gif", "mp3", "m4a", "wav"};
constexpr std::array<std::string_view, 2> picture_endings = {"jpg", "png"};

// A filter and the options the program gives it: `by_place` are the names FFmpeg gives to values
// without a key, in its order (the start of it the program uses), `keys` the other names. No
// admitted filter has an option that names a file, an address or a library.
struct AdmittedFilter {
  std::string_view name;
  std::vector<std::string_view> by_place;
  std::vector<std::string_view> keys;
};

const AdmittedFilter admitted_filters[] = {
    {"adelay", {}, {"delays", "all"}},
    {"afade", {}, {"t", "st", "d"}},
    {"aformat", {}, {"sample_fmts", "channel_layouts"}},
    {"alimiter", {}, {"limit"}},
    {"amix", {}, {"inputs", "normalize", "dropout_transition"}},
    {"anullsrc", {}, {"r", "cl"}},
    {"apad", {}, {"whole_dur"}},
    {"aresample", {"sample_rate"}, {}},
    {"asetpts", {"expr"}, {}},
    {"asplit", {"outputs"}, {}},
    {"atrim", {}, {"start", "duration"}},
    {"avgblur", {}, {"sizeX"}},
    {"color", {}, {"c", "s", "r", "d"}},
    {"colorchannelmixer", {}, {"rr", "rg", "rb", "ra", "gr", "gg", "gb", "ga", "br", "bg", "bb", "ba", "aa"}},
    {"concat", {}, {"n", "v", "a"}},
    {"crop", {"out_w", "out_h", "x", "y"}, {}},
    {"drawbox", {}, {"x", "y", "w", "h", "color", "t"}},
    {"fade", {}, {"t", "st", "d", "alpha"}},
    {"format", {"pix_fmts"}, {}},
    {"fps", {"fps"}, {"fps", "start_time", "round"}},
    {"gradients", {}, {"s", "r", "d", "c0", "c1", "c2", "c3", "c4", "x0", "y0", "x1", "y1", "n", "type", "speed", "seed"}},
    {"hflip", {}, {}},
    {"loop", {}, {"loop", "size"}},
    {"loudnorm", {}, {"I", "TP", "LRA"}},
    // Both join a clip that shows only under transitions (export-graph.ts's joinPieces).
    {"null", {}, {}},
    {"nullsink", {}, {}},
    {"overlay", {"x", "y"}, {"x", "y", "format", "eof_action", "enable"}},
    {"pad", {"width", "height", "x", "y"}, {"color"}},
    {"palettegen", {}, {"stats_mode"}},
    {"paletteuse", {}, {"dither", "bayer_scale"}},
    {"perspective", {}, {"x0", "y0", "x1", "y1", "x2", "y2", "x3", "y3", "interpolation", "eval"}},
    {"rotate", {"angle"}, {"ow", "oh", "c"}},
    {"rubberband", {}, {"tempo"}},
    {"scale", {"w", "h"}, {"force_original_aspect_ratio", "out_range", "out_color_matrix", "flags"}},
    {"setpts", {"expr"}, {}},
    {"setsar", {"sar"}, {}},
    {"showwavespic", {}, {"s", "colors"}},
    {"sidechaincompress", {}, {"threshold", "ratio", "attack", "release"}},
    {"sine", {}, {"d"}},
    {"split", {"outputs"}, {}},
    {"tpad", {}, {"stop_mode", "stop_duration", "stop", "color"}},
    {"transpose", {"dir"}, {}},
    {"trim", {}, {"duration", "start_frame", "end_frame"}},
    {"vflip", {}, {}},
    {"volume", {"volume"}, {}},
    {"xfade", {}, {"transition", "duration", "offset"}},
};

template <typename List>
bool among(const List& names, std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// A stream as the program names one: "v" or "a", then perhaps its number ("v:0").
bool is_admitted_stream(std::string_view stream) {
  if (stream != "v" && stream != "a" && !stream.starts_with("v:") && !stream.starts_with("a:")) return false;
  const std::string_view number = stream.size() > 2 ? stream.substr(2) : "0";
  return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

const AdmittedFilter* admitted_filter(std::string_view name) {
  for (const AdmittedFilter& filter : admitted_filters) {
    if (filter.name == name) return &filter;
  }
  return nullptr;
}

}  // namespace

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

const AdmittedOption* admitted_option(std::string_view argument) {
  if (!argument.starts_with('-')) return nullptr;
  const std::string_view spelt = argument.substr(1);
  if (spelt == graph_file_option.name) return &graph_file_option;
  // FFmpeg reads what follows the first ":" as a stream, whatever the option.
  const size_t colon = spelt.find(':');
  const std::string_view name = spelt.substr(0, colon);
  for (const AdmittedOption& option : admitted_options) {
    if (option.name != name) continue;
    if (colon == std::string_view::npos) return &option;
    return option.per_stream && is_admitted_stream(spelt.substr(colon + 1)) ? &option : nullptr;
  }
  return nullptr;
}

bool is_admitted_input_format(std::string_view format) { return among(input_formats, format); }

bool is_admitted_output_format(std::string_view format) { return among(output_formats, format); }

std::optional<std::string> output_name_refusal(std::string_view name) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  const bool has_ending = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  const std::string ending = has_ending ? lower_case(name.substr(dot + 1)) : "";
  if (among(movie_endings, ending)) return std::nullopt;
  if (among(picture_endings, ending)) {
    if (name.find('%') == std::string_view::npos) return std::nullopt;
    return "FFmpeg may write only the file it is given, not more beside " + quoted_word(name) + ".";
  }
  if (ending.empty()) return "FFmpeg may not write " + quoted_word(name) + " here.";
  return "FFmpeg may not write a file of the kind " + quoted_word("." + ending) + " here.";
}

std::optional<std::string> graph_refusal(std::string_view graph) {
  const auto filters = read_filter_graph(graph);
  if (!filters) return "A filter graph could not be read: " + lossy_utf8(filters.error()) + ".";
  for (const GraphFilter& filter : *filters) {
    const AdmittedFilter* admitted = admitted_filter(filter.name);
    if (!admitted) return "A filter graph may not use the filter " + quoted_word(filter.name) + ".";
    if (!filter.unreadable.empty()) {
      return "The options of the filter " + quoted_word(filter.name) + " could not be read: " + lossy_utf8(filter.unreadable) + ".";
    }
    for (const GraphOption& option : filter.options) {
      if (option.by_place) {
        if (option.place < admitted->by_place.size()) continue;
        return "A filter graph may not give the filter " + quoted_word(filter.name) + " a value in place " +
               std::to_string(option.place + 1) + ": " + quoted_word(option.value) + ".";
      }
      if (!among(admitted->keys, option.key) && !among(admitted->by_place, option.key)) {
        return "A filter graph may not give the filter " + quoted_word(filter.name) + " the option " + quoted_word(option.key) + ".";
      }
    }
  }
  return std::nullopt;
}

}  // namespace tesselon
