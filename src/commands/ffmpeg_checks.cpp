#include "commands/ffmpeg_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <vector>

#include "commands/export_parts.h"
#include "commands/file_answers.h"
#include "commands/utf8.h"
#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/temporary_files.h"

namespace tesselon {
namespace {

// The first picture in motion is handed as descriptor 3 (after the standard three).
constexpr int first_handed_pipe = 3;

std::string quoted(const std::string& name) { return "\"" + lossy_utf8(name) + "\""; }

}  // namespace

std::optional<std::string> pipe_refusal(const FfmpegArguments& args, std::size_t handed) {
  if (args.refused) return "FFmpeg may not be given " + quoted(*args.refused) + " here.";
  std::set<int> read;
  for (const FfmpegInput& input : args.inputs) {
    if (input.format == "lavfi") {
      if (graph_names_pipe(input.name)) return "A generated input may not read a pipe: " + quoted(input.name);
      continue;
    }
    if (const auto pipe = pipe_number(input.name)) {
      if (*pipe < first_handed_pipe || *pipe >= first_handed_pipe + static_cast<int>(handed)) {
        return "FFmpeg may not read " + quoted(input.name) + ": no picture in motion is handed to it there.";
      }
      if (!read.insert(*pipe).second) return "Two inputs may not read the same pipe: " + quoted(input.name);
      continue;
    }
    if (!local_path(input.name)) return "FFmpeg may read only local files, not " + quoted(input.name) + ".";
  }
  if (read.size() != handed) return std::string("A picture in motion was handed to FFmpeg, but no input reads it.");
  for (const std::string& output : args.outputs) {
    if (!local_path(output)) return "FFmpeg may write only local files, not " + quoted(output) + ".";
  }
  if (args.spreading_output) return "FFmpeg may write only the file it is given, not more beside " + quoted(*args.spreading_output) + ".";
  for (const std::string& graph : args.graphs) {
    if (graph_names_pipe(graph)) return std::string("A filter graph may not read a pipe or a descriptor.");
  }
  return std::nullopt;
}

std::optional<std::string> listed_file_refusal(const FfmpegArguments& args) {
  // A graph file or list that is a pipe itself would be read from whoever writes it.
  const auto read = [](const std::string& name) -> std::expected<std::string, std::string> {
    const auto path = local_path(name);
    if (!path) return std::unexpected("FFmpeg may read graphs and lists only from local files, not " + quoted(name) + ".");
    auto text = platform::read_regular_file(*path, largest_text_file);
    if (!text) return std::unexpected(file_error_text(*path, text.error(), largest_text_file));
    return std::move(*text);
  };
  for (const std::string& file : args.graph_files) {
    auto graph = read(file);
    if (!graph) return graph.error();
    if (graph_names_pipe(*graph)) return std::string("A filter graph may not read a pipe or a descriptor.");
  }
  for (const FfmpegInput& input : args.inputs) {
    if (input.format != "concat") continue;
    auto list = read(input.name);
    if (!list) return list.error();
    for (const std::string& file : concat_list_files(*list)) {
      if (!local_path(file)) return "A list of pieces may name only local files, not " + quoted(file) + ".";
    }
  }
  return std::nullopt;
}

std::expected<ClaimedOutputs, std::string> claim_outputs(const FfmpegArguments& args, const WorkPlaces& places) {
  ClaimedOutputs claimed;
  for (const std::string& output : args.outputs) {
    const std::string path = local_path(output).value_or(output);
    const auto refused = [&] {
      return std::unexpected("The export may not replace " + quoted(path) +
                             ", which it did not make. Choose another file name or folder.");
    };
    if (!is_plain_absolute_path(path)) return refused();
    struct stat info;
    const bool exists = ::lstat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return refused();
    if (exists && !S_ISREG(info.st_mode)) return refused();
    if (is_inside_folder(path, places.work)) continue;
    if (exists) {
      if (!platform::own_temporary_file(places.records, path)) return refused();
      continue;
    }
    // Beside the output, FFmpeg makes only what the export will claim when it ends.
    if (!is_export_part_name(path)) {
      return std::unexpected("FFmpeg may write outside Tesselon's work folder only an export's temporary files, not " +
                             quoted(path) + ".");
    }
    // Made here, so that the record holds the file's own identity before FFmpeg writes to it.
    auto created = platform::TemporaryFile::create(places.records, path, 0666);
    if (!created) return std::unexpected("The export's temporary file could not be made: " + platform::os_error_text(created.error()));
    created->close();
    claimed.push_back(std::move(*created));
  }
  return claimed;
}

}  // namespace tesselon
