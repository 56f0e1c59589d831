#pragma once
// The host's ten commands by name: argument taking, commands that run at once, and tasks that
// answer later through their responder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders.h"
#include "commands/command.h"

namespace tesselon {

class Jobs;
class TaskPool;

struct HostContext {
  Jobs& jobs;
  shell::EventSink& events;
  TaskPool& tasks;
  std::string identifier;  // reverse-domain application id; names the per-user work folder
  // Where ffmpeg and ffprobe are looked for first (its "ffmpeg" sub-folder, then itself): the
  // executable's folder unless a test hands in another.
  std::filesystem::path program_folder = platform::program_folder();
};

// The ten command names in table order (the interface's bridge lists the same, and a test holds
// the two together).
std::vector<std::string_view> host_command_names();

// Returns false for a name that is not one of the ten host commands.
bool command_dispatcher(const HostContext& host, std::string name, shell::Json args, shell::Responder respond);

}  // namespace tesselon
