#include "commands/ffmpeg_arguments.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tesselon {
namespace {

// FFmpeg 5.1's options that take no value (its boolean options, which also take a "no" prefix,
// and the ones that only print or switch something on). Every other option, an encoder's or a
// format's included, takes the next argument as its value: so FFmpeg reads the vector too.
constexpr std::array<std::string_view, 32> boolean_options = {
    "y", "n", "ignore_unknown", "copy_unknown", "recast_media", "benchmark", "benchmark_all", "stdin",
    "stats", "dump", "hex", "copyts", "start_at_zero", "xerror", "debug_ts", "accurate_seek",
    "re", "shortest", "bitexact", "copyinkf", "copypriorss", "find_stream_info", "autorotate", "autoscale",
    "vn", "an", "sn", "dn", "qphist", "fix_sub_duration", "psnr", "hide_banner"};
constexpr std::array<std::string_view, 27> flag_options = {
    "L", "h", "?", "help", "-help", "version", "buildconf", "formats", "muxers", "demuxers", "devices", "codecs",
    "decoders", "encoders", "bsfs", "protocols", "filters", "pix_fmts", "layouts", "sample_fmts", "dispositions",
    "colors", "hwaccels", "report", "vstats", "force_fps", "auto_conversion_filters"};

// Options that read or write a file, a pipe or a device of their own choosing, which no export
// or preparation gives: the host's own "-progress pipe:1" comes before the page's arguments.
constexpr std::array<std::string_view, 14> refused_options = {
    "progress", "attach", "dump_attachment", "sdp_file", "vstats", "vstats_file", "passlogfile",
    "pass", "pre", "fpre", "vpre", "apre", "spre", "report"};

constexpr std::array<std::string_view, 5> graph_options = {"filter_complex", "lavfi", "vf", "af", "filter"};
constexpr std::array<std::string_view, 2> graph_file_options = {"filter_complex_script", "filter_script"};

template <size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// FFmpeg 5.1's muxers that write other files than the one named: the outputs a "tee" lists, the
// pieces and playlists of the segmenting and streaming muxers, a muxer wrapping any other.
constexpr std::array<std::string_view, 11> spreading_muxers = {
    "tee", "segment", "ssegment", "stream_segment", "hls", "dash", "smoothstreaming", "webm_chunk",
    "webm_dash_manifest", "fifo", "fifo_test"};

// The endings by which FFmpeg picks the picture muxer (image2), which reads a "%d" in the name as
// the place of a frame number, and the streaming muxers, when no -f names the muxer.
constexpr std::array<std::string_view, 25> picture_endings = {
    "bmp", "dpx", "exr", "jls", "jpeg", "jpg", "ljpg", "pam", "pbm", "pcx", "pfm", "pgm", "pgmyuv",
    "png", "ppm", "sgi", "tga", "tif", "tiff", "jp2", "j2c", "j2k", "xwd", "webp", "y"};

std::string lower_ending(std::string_view name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  std::string ending(name.substr(dot + 1));
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending;
}

bool spreads(std::string_view format, std::string_view name) {
  const std::string ending = lower_ending(name);
  const std::string_view muxer = !format.empty() ? format
                                 : ending == "m3u8" ? "hls"
                                 : ending == "mpd"  ? "dash"
                                 : among(picture_endings, ending) ? "image2"
                                                                  : "";
  if (among(spreading_muxers, muxer)) return true;
  return (muxer == "image2" || muxer == "image2pipe") && name.find('%') != std::string_view::npos;
}

bool takes_no_value(std::string_view name) {
  if (among(flag_options, name) || among(boolean_options, name)) return true;
  return name.starts_with("no") && among(boolean_options, name.substr(2));
}

}  // namespace

FfmpegArguments read_ffmpeg_arguments(const std::vector<std::string>& args) {
  FfmpegArguments read;
  std::string format;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is standard input or output, not an option (as FFmpeg reads it).
    if (!arg.starts_with('-') || arg == "-") {
      // The null format opens nothing whatever the name ("-f null -" measures a stream).
      if (format != "null") read.outputs.push_back(arg);
      if (!read.spreading_output && spreads(format, arg)) read.spreading_output = arg;
      format.clear();
      continue;
    }
    std::string_view option = std::string_view(arg).substr(1);
    // "-/name file" (FFmpeg 7) reads the option's value from the file.
    const bool value_from_file = option.starts_with('/');
    if (value_from_file) option.remove_prefix(1);
    // "-c:v", "-filter:a", "-metadata:s:v:0": the name before the stream specifier.
    const std::string_view name = option.substr(0, option.find(':'));
    if (among(refused_options, name) && !read.refused) read.refused = arg;
    if (!value_from_file && takes_no_value(name)) continue;
    if (i + 1 >= args.size()) break;  // FFmpeg refuses an option without its value itself
    const std::string& value = args[++i];
    if (value_from_file || among(graph_file_options, name)) {
      read.graph_files.push_back(value);
    } else if (name == "i") {
      read.inputs.push_back({value, format});
      format.clear();
    } else if (name == "f") {
      format = value;
    } else if (among(graph_options, name)) {
      read.graphs.push_back(value);
    }
  }
  return read;
}

std::optional<std::string> local_path(const std::string& name) {
  std::string_view path = name;
  if (path.starts_with("file:")) path.remove_prefix(5);
  if (!path.starts_with('/')) return std::nullopt;
  return std::string(path);
}

std::optional<int> pipe_number(const std::string& name) {
  std::string_view digits = name;
  if (!digits.starts_with("pipe:")) return std::nullopt;
  digits.remove_prefix(5);
  if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int number = 0;
  for (const char digit : digits) number = number * 10 + (digit - '0');
  return number;
}

bool graph_names_pipe(const std::string& graph) {
  // FFmpeg's graph escaping ('\', quotes, at several levels) can split a name, never add to it:
  // what is left without them, in lower case, holds "pipe:" or "fd:" when a filter opens one.
  std::string bare;
  bare.reserve(graph.size());
  for (const char c : graph) {
    if (c == '\\' || c == '\'' || c == '"' || std::isspace(static_cast<unsigned char>(c))) continue;
    bare += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return bare.find("pipe:") != std::string::npos || bare.find("fd:") != std::string::npos;
}

std::vector<std::string> concat_list_files(const std::string& list) {
  std::vector<std::string> files;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string_view line = std::string_view(list).substr(start, end - start);
    start = end + 1;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    if (!line.starts_with("file") || line.size() < 5 || !std::isspace(static_cast<unsigned char>(line[4]))) continue;
    line.remove_prefix(5);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    // FFmpeg's quoting: within '…' everything is literal; outside, "\" takes the next character.
    std::string file;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\'') quoted = !quoted;
      else if (!quoted && line[i] == '\\' && i + 1 < line.size()) file += line[++i];
      else file += line[i];
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace tesselon
