#pragma once
// The host's commands by name: argument taking, commands that run at once, and tasks that
// answer later through their responder.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders.h"
#include "commands/command.h"

namespace tesselon {

class Jobs;
class PathLanes;
class TaskPool;

// How many FFmpeg jobs run at once; later ones wait for their turn. Each running job holds a
// process, two threads and its pipes, so the page cannot exhaust the machine by asking for many.
// The page sizes an export's runs by the machine's cores and memory (photo framings beside three
// pieces and the sound on eight cores), so this bounds only a page asking for far more.
inline constexpr unsigned max_running_jobs = 16;

struct HostContext {
  Jobs& jobs;
  EventSink& events;
  TaskPool& tasks;
  TaskPool& job_runners;  // max_running_jobs workers: the FFmpeg jobs, in the order asked for
  PathLanes& files;       // the file commands
  std::string identifier;  // reverse-domain application id; names the per-user work folder
  // Where ffmpeg and ffprobe are looked for first (its "ffmpeg" sub-folder, then itself): the
  // executable's folder unless a test hands in another.
  std::filesystem::path program_folder = platform::program_folder();
  // How long ffprobe may take before it is stopped and the probe fails.
  std::chrono::milliseconds probe_time_limit = std::chrono::seconds(60);
};

// The command names in table order (the interface's bridge lists the same, and a test holds
// the two together).
std::vector<std::string_view> host_command_names();

// Returns false for a name that is not one of the host commands.
bool command_dispatcher(const HostContext& host, std::string name, Json args, Responder respond);

}  // namespace tesselon
