#pragma once
// The host commands, each a plain function of its arguments (one file each). Every command
// answers a JSON value or the error text the page's promise is rejected with.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/motion_sources.h"
#include "commands/work_places.h"

namespace tesselon {

class Jobs;
class TaskPool;

// File and shell commands: they do not wait for child programs.
Answer exists(const std::string& path);
// Each path with its folders and symbolic links resolved, in order: how the page tells whether two
// spellings name one file.
Answer real_paths(const std::vector<std::string>& paths);
// Removes a plain file lying directly in `work_folder`; refuses links, folders and anything
// elsewhere. A file already gone is no error.
Answer remove_work_file(const std::string& path, const std::filesystem::path& work_folder);
// Bytes free for the user on the disk that holds the folder: how the page tells a full disk.
Answer free_space(const std::string& folder);
// The memory free for a new program now, all the memory, and the cores this program may use: what
// an export's runs may hold together is sized from them when it starts.
Answer machine_resources();
Answer reveal(const std::string& path, TaskPool& tasks);
Answer open_url(const std::string& url);
Answer read_text(const std::string& path);
// `records`: where the temporary file of the write is recorded while it exists.
Answer write_text(const std::string& path, const std::string& text, const std::filesystem::path& records);
Answer write_base64(const std::string& path, const std::string& data, const std::filesystem::path& records);
Answer cancel_job(const std::string& id, Jobs& jobs);
// Ends an export written to a temporary file beside its output: renames it over the output when
// `keep`, else removes it. Refuses any file that is not that output's temporary file, recorded by
// this running program when its FFmpeg run started. An export that ended well also removes the
// temporary files that killed runs of the program left (see platform/temporary_files.h).
Answer finish_export(const std::string& part, const std::string& out, bool keep, const std::filesystem::path& records);

// Commands that wait for child programs; they run as tasks.
struct ToolPlaces {
  std::filesystem::path program_folder;  // where ffmpeg and ffprobe are looked for first
  std::string identifier;                // names the per-user work folder
};
Answer tools_info(const ToolPlaces& places);
// `motion`: framed still pictures whose moving frames the host writes to FFmpeg, the first as
// "pipe:3", the next as "pipe:4", and so on. Refused before FFmpeg starts: see ffmpeg_checks.h.
struct JobPlaces {
  std::filesystem::path program_folder;  // where ffmpeg is looked for first
  WorkPlaces work;
};
Answer run_ffmpeg(const std::string& id, const std::vector<std::string>& args, std::vector<MotionRequest> motion,
                  const JobPlaces& places, Jobs& jobs, EventSink& events);
Answer probe(const std::string& path, const std::filesystem::path& program_folder, std::chrono::milliseconds time_limit);

}  // namespace tesselon
