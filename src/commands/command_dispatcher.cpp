#include "commands/command_dispatcher.h"

#include <exception>
#include <system_error>

#include "commands/command_args.h"
#include "commands/host_commands.h"
#include "commands/jobs.h"
#include "commands/task_pool.h"

namespace tesselon {
namespace {

// How a command runs: on the thread that delivered it, as a task on a worker, or on a thread of its
// own (it waits on a child that may run for hours).
enum class Runs { at_once, task, blocking_task };

using Body = shell::Answer (*)(const HostContext&, const shell::Json&);

struct Command {
  std::string_view name;
  Runs runs;
  Body body;
};

#define TAKE(variable, taker, command, key)               \
  auto variable = taker(args, command, key);              \
  if (!variable) return std::unexpected(variable.error())

// Arguments are taken in the order listed; the first failing key ends the command.
constexpr Command commands[] = {
    {"tools_info", Runs::task,
     [](const HostContext& host, const shell::Json&) -> shell::Answer {
       return tools_info({.program_folder = host.program_folder, .identifier = host.identifier});
     }},
    {"run_ffmpeg", Runs::blocking_task,
     [](const HostContext& host, const shell::Json& args) -> shell::Answer {
       TAKE(id, take_string, "run_ffmpeg", "id");
       TAKE(ffmpeg_args, take_string_list, "run_ffmpeg", "args");
       return run_ffmpeg(*id, *ffmpeg_args, host.jobs, host.events, host.program_folder);
     }},
    {"cancel_job", Runs::at_once,
     [](const HostContext& host, const shell::Json& args) -> shell::Answer {
       TAKE(id, take_string, "cancel_job", "id");
       return cancel_job(*id, host.jobs);
     }},
    {"finish_export", Runs::at_once,
     [](const HostContext&, const shell::Json& args) -> shell::Answer {
       TAKE(part, take_string, "finish_export", "part");
       TAKE(out, take_string, "finish_export", "out");
       TAKE(keep, take_bool, "finish_export", "keep");
       return finish_export(*part, *out, *keep);
     }},
    {"probe", Runs::task,
     [](const HostContext& host, const shell::Json& args) -> shell::Answer {
       TAKE(path, take_string, "probe", "path");
       return probe(*path, host.program_folder);
     }},
    {"read_text", Runs::at_once,
     [](const HostContext&, const shell::Json& args) -> shell::Answer {
       TAKE(path, take_string, "read_text", "path");
       return read_text(*path);
     }},
    {"write_text", Runs::at_once,
     [](const HostContext&, const shell::Json& args) -> shell::Answer {
       TAKE(path, take_string, "write_text", "path");
       TAKE(text, take_string, "write_text", "text");
       return write_text(*path, *text);
     }},
    {"write_base64", Runs::at_once,
     [](const HostContext&, const shell::Json& args) -> shell::Answer {
       TAKE(path, take_string, "write_base64", "path");
       TAKE(data, take_string, "write_base64", "data");
       return write_base64(*path, *data);
     }},
    {"exists", Runs::at_once,
     [](const HostContext&, const shell::Json& args) -> shell::Answer {
       TAKE(path, take_string, "exists", "path");
       return exists(*path);
     }},
    {"reveal", Runs::at_once,
     [](const HostContext& host, const shell::Json& args) -> shell::Answer {
       TAKE(path, take_string, "reveal", "path");
       return reveal(*path, host.tasks);
     }},
    {"open_url", Runs::at_once,
     [](const HostContext&, const shell::Json& args) -> shell::Answer {
       TAKE(url, take_string, "open_url", "url");
       return open_url(*url);
     }},
};

#undef TAKE

// A command answers even when something unforeseen throws, so no page promise is left waiting.
shell::Answer run_body(const Command& command, const HostContext& host, const shell::Json& args) {
  try {
    return command.body(host, args);
  } catch (const std::exception& error) {
    return std::unexpected(std::string(error.what()));
  } catch (...) {
    return std::unexpected(std::string("unknown error"));
  }
}

}  // namespace

std::vector<std::string_view> host_command_names() {
  std::vector<std::string_view> names;
  for (const Command& command : commands) names.push_back(command.name);
  return names;
}

bool command_dispatcher(const HostContext& host, std::string name, shell::Json args, shell::Responder respond) {
  const Command* command = nullptr;
  for (const Command& candidate : commands) {
    if (candidate.name == name) command = &candidate;  // exact and case-sensitive
  }
  if (command == nullptr) return false;

  switch (command->runs) {
    case Runs::at_once:
      respond(run_body(*command, host, args));
      break;
    case Runs::task:
      host.tasks.spawn([command, host, args = std::move(args), respond = std::move(respond)] {
        respond(run_body(*command, host, args));
      });
      break;
    case Runs::blocking_task: {
      auto task = [command, host, args = std::move(args), respond] { respond(run_body(*command, host, args)); };
      try {
        host.tasks.spawn_blocking(std::move(task));
      } catch (const std::system_error& error) {
        respond(std::unexpected(std::string(error.what())));
      }
      break;
    }
  }
  return true;
}

}  // namespace tesselon
