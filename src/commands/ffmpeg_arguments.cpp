#include "commands/ffmpeg_arguments.h"

#include <algorithm>
#include <string_view>

#include "commands/ffmpeg_admission.h"
#include "commands/ffmpeg_graph.h"
#include "commands/utf8.h"

namespace tesselon {
namespace {

std::string refused_word(std::string_view word) { return "FFmpeg may not be given " + quoted_word(word) + " here."; }

std::string refused_format(std::string_view format) { return "FFmpeg may not read or write the format " + quoted_word(format) + " here."; }

// Why FFmpeg may not write `name` in `format` (lower case; "" when no -f names one), spelt `given`.
std::optional<std::string> output_refusal(const std::string& format, const std::string& given, const std::string& name) {
  if (format.empty()) return output_name_refusal(name);
  if (!is_admitted_output_format(format)) return refused_format(given);
  return std::nullopt;
}

}  // namespace

FfmpegArguments read_ffmpeg_arguments(const std::vector<std::string>& args) {
  FfmpegArguments read;
  std::string format;        // in lower case, as FFmpeg compares it
  std::string format_given;  // as the vector spells it, for the refusal
  for (size_t i = 0; i < args.size() && !read.refused; ++i) {
    const std::string& arg = args[i];
    // A lone "-" is standard input or output, not an option (as FFmpeg reads it).
    if (!arg.starts_with('-') || arg == "-") {
      read.refused = output_refusal(format, format_given, arg);
      // The null format opens nothing whatever the name ("-f null -" measures a stream).
      if (format != "null") read.outputs.push_back(arg);
      format.clear();
      continue;
    }
    // Also "--", after which FFmpeg takes the next word for an output whatever it is, and every
    // "-no" form of a boolean: none is admitted.
    const AdmittedOption* option = admitted_option(arg);
    if (!option) {
      read.refused = refused_word(arg);
      continue;
    }
    if (!option->takes_value) continue;
    if (i + 1 >= args.size()) {
      read.refused = "FFmpeg was given " + quoted_word(arg) + " without its value.";
      continue;
    }
    const std::string& value = args[++i];
    if (!option->only_value.empty() && value != option->only_value) {
      read.refused = refused_word(arg + " " + value);
      continue;
    }
    switch (option->role) {
      case OptionRole::input:
        if (!format.empty() && !is_admitted_input_format(format)) read.refused = refused_format(format_given);
        else if (format == "lavfi") read.refused = graph_refusal(value);
        read.inputs.push_back({.name = value, .format = format, .at = i - 1});
        format.clear();
        break;
      case OptionRole::format:
        // FFmpeg finds formats by name whatever their case.
        format = lower_case(value);
        format_given = value;
        break;
      case OptionRole::graph:
        read.refused = graph_refusal(value);
        break;
      case OptionRole::graph_file:
        read.graph_files.push_back(value);
        break;
      case OptionRole::plain:
        break;
    }
  }
  return read;
}

std::vector<std::string> with_pinned_protocols(const std::vector<std::string>& args, const FfmpegArguments& read) {
  std::vector<std::string> pinned;
  pinned.reserve(args.size() + 2 * read.inputs.size());
  size_t next = 0;
  for (const FfmpegInput& input : read.inputs) {
    pinned.insert(pinned.end(), args.begin() + static_cast<std::ptrdiff_t>(next), args.begin() + static_cast<std::ptrdiff_t>(input.at));
    pinned.insert(pinned.end(), {"-protocol_whitelist", pipe_number(input.name) ? "pipe" : "file"});
    next = input.at;
  }
  pinned.insert(pinned.end(), args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
  return pinned;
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

std::expected<std::vector<std::string>, std::string> concat_list_files(const std::string& list) {
  constexpr std::string_view blanks = " \t";
  std::vector<std::string> files;
  std::string_view rest = list;
  while (!rest.empty()) {
    // FFmpeg's list reader ends a line at "\n" or "\r".
    const size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const size_t start = line.find_first_not_of(blanks);
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    const size_t keyword_end = std::min(line.find_first_of(blanks), line.size());
    if (line.substr(0, keyword_end) != "file") {
      return std::unexpected("A list of pieces may hold only its files, not " + quoted_word(line.substr(0, 60)) + ".");
    }
    line.remove_prefix(keyword_end);
    std::string file = read_ffmpeg_token(line, " \t\r\n");
    if (line.find_first_not_of(blanks) != std::string_view::npos) {
      return std::unexpected("A list of pieces may hold only its files, not " + quoted_word(line.substr(0, 60)) + ".");
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace tesselon
