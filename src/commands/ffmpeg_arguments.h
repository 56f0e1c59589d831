#pragma once
// What an FFmpeg argument vector names, read the way FFmpeg reads it: its inputs, its outputs,
// the filter graphs written inline and the files read as graphs or lists. Pure: the checks that
// run_ffmpeg makes before FFmpeg starts read from this.

#include <optional>
#include <string>
#include <vector>

namespace tesselon {

struct FfmpegInput {
  std::string name;    // as given after -i
  std::string format;  // the -f given before it ("lavfi", "concat", ...), "" when none
};

struct FfmpegArguments {
  std::vector<FfmpegInput> inputs;
  std::vector<std::string> outputs;        // every argument FFmpeg takes for an output file (not "-f null")
  std::vector<std::string> graphs;         // filter graphs given inline (-vf, -af, -filter_complex, ...)
  std::vector<std::string> graph_files;    // files FFmpeg reads a graph from (-filter_complex_script, -/filter_complex)
  std::optional<std::string> refused;      // the first option the page may never give, "-progress" say
  // The first output whose muxer writes files besides the one named: a list of outputs ("tee"),
  // numbered pieces ("segment", "hls", "dash", a picture name with a "%d" pattern), ...
  std::optional<std::string> spreading_output;
};

FfmpegArguments read_ffmpeg_arguments(const std::vector<std::string>& args);

// The local path an input or output names: the text itself, or after "file:". Nothing when it
// names a protocol (pipe:, http:, ...) or standard input or output ("-"), or is not absolute.
std::optional<std::string> local_path(const std::string& name);

// The descriptor of "pipe:N" (N of decimal digits only); nothing for any other name.
std::optional<int> pipe_number(const std::string& name);

// Whether a filter graph's text names a pipe or a descriptor anywhere (a movie source reading
// "pipe\:3", say), whatever FFmpeg's escaping hides it behind.
bool graph_names_pipe(const std::string& graph);

// The files a concat list names ("file '<path>'" lines, FFmpeg's quoting undone).
std::vector<std::string> concat_list_files(const std::string& list);

}  // namespace tesselon
