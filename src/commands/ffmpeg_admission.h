#pragma once
// What FFmpeg may be given at all: the options, formats, filters and filter options that the
// program's own argument lists use (its exports and their pieces, joins and sound, media
// preparation, the colour flow and the encoder survey), and nothing else. Names are compared as
// FFmpeg 5.1 compares them: options and filters exactly, formats whatever their case. Pure.

#include <optional>
#include <string>
#include <string_view>

namespace tesselon {

enum class OptionRole {
  plain,       // a setting, harmless whatever its value
  input,       // -i: the value is an input
  format,      // -f: the value names the next input's or output's format
  graph,       // the value is a filter graph
  graph_file,  // the value is a file FFmpeg reads a filter graph from
};

struct AdmittedOption {
  std::string_view name;
  bool takes_value = true;
  OptionRole role = OptionRole::plain;
  bool per_stream = false;          // may name a stream ("-c:v", "-b:a")
  std::string_view only_value = {};  // the one value admitted, when not any
};

// The option an argument such as "-c:v" or "-/filter_complex" names, when it is admitted as spelt;
// nothing for any other spelling ("-C:v", "-c:v:x", "-nofilter_complex", "--", "-x264-params").
const AdmittedOption* admitted_option(std::string_view argument);

// The format names -f may give before an input and before an output, in lower case.
bool is_admitted_input_format(std::string_view format);
bool is_admitted_output_format(std::string_view format);

// Why an output without -f is refused: FFmpeg would pick its muxer by the name's ending, and only
// the program's own kinds of file are admitted, a picture only without "%" (a frame number's place).
std::optional<std::string> output_name_refusal(std::string_view name);

// Why a filter graph is refused: a filter, an option or a value by place that no list of the
// program's own uses; nothing when every filter and option in it is admitted.
std::optional<std::string> graph_refusal(std::string_view graph);

std::string lower_case(std::string_view text);

}  // namespace tesselon
