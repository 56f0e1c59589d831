#pragma once
// What an FFmpeg argument vector names, read the way FFmpeg 5.1 reads it: its inputs, its outputs
// and the files read as graphs; and the first word in it that is not admitted (ffmpeg_admission.h).
// Pure: every check run_ffmpeg makes before FFmpeg starts reads from this one reading.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace tesselon {

struct FfmpegInput {
  std::string name;    // as given after -i
  std::string format;  // the -f given before it, in lower case ("lavfi", "concat", ...); "" when none
  std::size_t at = 0;  // where its "-i" is in the vector
};

struct FfmpegArguments {
  std::vector<FfmpegInput> inputs;
  std::vector<std::string> outputs;      // every argument FFmpeg takes for an output file (not "-f null")
  std::vector<std::string> graph_files;  // files FFmpeg reads a graph from (-filter_complex_script, -/filter_complex)
  // Why FFmpeg may not be given the vector at all, naming the first word that is not admitted: an
  // option, a format, a kind of output, a filter or a filter's option. Reading stops there.
  std::optional<std::string> refused;
};

FfmpegArguments read_ffmpeg_arguments(const std::vector<std::string>& args);

// `args` with the protocols of every input pinned before its "-i": the handed pipes read as pipes,
// everything else as local files only, whatever a file read as a playlist or a list names.
std::vector<std::string> with_pinned_protocols(const std::vector<std::string>& args, const FfmpegArguments& read);

// The local path an input or output names: the text itself, or after "file:". Nothing when it
// names a protocol (pipe:, http:, ...) or standard input or output ("-"), or is not absolute.
std::optional<std::string> local_path(const std::string& name);

// The descriptor of "pipe:N" (N of decimal digits only); nothing for any other name.
std::optional<int> pipe_number(const std::string& name);

// The files a concat list names, as FFmpeg's concat reader reads its "file" lines; the refusal of
// a list that holds anything else (the program writes only "file '<path>'" lines).
std::expected<std::vector<std::string>, std::string> concat_list_files(const std::string& list);

}  // namespace tesselon
