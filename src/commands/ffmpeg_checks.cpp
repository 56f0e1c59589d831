#include "commands/ffmpeg_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <vector>

#include "commands/export_parts.h"
#include "commands/ffmpeg_admission.h"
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

// An input FFmpeg reads as a file must be named by a plain absolute path, as the program names them.
std::optional<std::string> input_name_refusal(const std::string& name) {
  const auto path = local_path(name);
  if (path && is_plain_absolute_path(*path)) return std::nullopt;
  return "FFmpeg may read only local files, not " + quoted(name) + ".";
}

// FFmpeg would wait in open() on a pipe until something writes to it, which may be never, and read
// a device for ever: the job, and the page's queue slot with it, would be held until the program
// closes.
std::optional<std::string> input_file_refusal(const FfmpegInput& input) {
  if (input.format == "lavfi" || pipe_number(input.name)) return std::nullopt;
  const auto path = local_path(input.name);
  if (!path || !platform::is_special_file(*path)) return std::nullopt;
  return file_error_text(*path, {.kind = platform::FileError::Kind::not_regular});
}

}  // namespace

std::optional<std::string> arguments_refusal(const FfmpegArguments& args, std::size_t handed) {
  if (args.refused) return args.refused;
  std::set<int> read;
  for (const FfmpegInput& input : args.inputs) {
    // Its graph was admitted as it was read.
    if (input.format == "lavfi") continue;
    if (const auto pipe = pipe_number(input.name)) {
      if (*pipe < first_handed_pipe || *pipe >= first_handed_pipe + static_cast<int>(handed)) {
        return "FFmpeg may not read " + quoted(input.name) + ": no picture in motion is handed to it there.";
      }
      if (!read.insert(*pipe).second) return "Two inputs may not read the same pipe: " + quoted(input.name);
      continue;
    }
    if (auto refusal = input_name_refusal(input.name)) return refusal;
  }
  if (read.size() != handed) return std::string("A picture in motion was handed to FFmpeg, but no input reads it.");
  for (const std::string& output : args.outputs) {
    if (!local_path(output)) return "FFmpeg may write only local files, not " + quoted(output) + ".";
  }
  return std::nullopt;
}

std::optional<std::string> files_refusal(const FfmpegArguments& args, const std::filesystem::path& work) {
  for (const FfmpegInput& input : args.inputs) {
    if (auto refusal = input_file_refusal(input)) return refusal;
  }
  // The program writes its graphs and lists in the work folder; a pipe there would be read from
  // whoever writes it.
  const auto read = [&work](const std::string& name) -> std::expected<std::string, std::string> {
    const auto path = local_path(name);
    if (!path || !is_plain_absolute_path(*path) || !is_inside_folder(*path, work)) {
      return std::unexpected("FFmpeg may read graphs and lists only from the work folder, not " + quoted(name) + ".");
    }
    auto text = platform::read_regular_file(*path, largest_text_file);
    if (!text) return std::unexpected(file_error_text(*path, text.error(), largest_text_file));
    return std::move(*text);
  };
  for (const std::string& file : args.graph_files) {
    auto graph = read(file);
    if (!graph) return graph.error();
    if (auto refusal = graph_refusal(*graph)) return refusal;
  }
  for (const FfmpegInput& input : args.inputs) {
    if (input.format != "concat") continue;
    auto list = read(input.name);
    if (!list) return list.error();
    auto files = concat_list_files(*list);
    if (!files) return files.error();
    for (const std::string& file : *files) {
      if (auto refusal = input_name_refusal(file)) return refusal;
      if (auto refusal = input_file_refusal({.name = file})) return refusal;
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
