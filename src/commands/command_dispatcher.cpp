#include "commands/command_dispatcher.h"

#include <atomic>
#include <exception>
#include <memory>

#include "commands/command_args.h"
#include "commands/host_commands.h"
#include "commands/jobs.h"
#include "commands/path_lanes.h"
#include "commands/task_pool.h"
#include "commands/work_places.h"

namespace tesselon {
namespace {

// How a command runs: on the thread that delivered it; as a task on a worker; as a file task, after
// the earlier commands on the same path (files may be large, or slow to reach, and the window's
// thread must never wait for them); or as an FFmpeg job, which waits for its turn among the jobs.
enum class Runs { at_once, task, file_task, job };

using Body = Answer (*)(const HostContext&, const Json&);

struct Command {
  std::string_view name;
  Runs runs;
  Body body;
};

#define TAKE(variable, taker, command, key)               \
  auto variable = taker(args, command, key);              \
  if (!variable) return std::unexpected(variable.error())

// The program's own folders, which the file commands that write or remove need.
#define TAKE_PLACES(variable)                   \
  auto variable = work_places(host.identifier); \
  if (!variable) return std::unexpected(variable.error())

// Arguments are taken in the order listed; the first failing key ends the command.
constexpr Command commands[] = {
    {"tools_info", Runs::task,
     [](const HostContext& host, const Json&) -> Answer {
       return tools_info({.program_folder = host.program_folder, .identifier = host.identifier});
     }},
    {"run_ffmpeg", Runs::job,
     [](const HostContext& host, const Json& args) -> Answer {
       TAKE(id, take_string, "run_ffmpeg", "id");
       TAKE(ffmpeg_args, take_argument_list, "run_ffmpeg", "args");
       auto motion = take_motion_sources(args, "run_ffmpeg");
       if (!motion) return std::unexpected(motion.error());
       auto places = work_places(host.identifier);
       if (!places) {
         host.jobs.remove(*id);
         return std::unexpected(places.error());
       }
       return run_ffmpeg(*id, *ffmpeg_args, std::move(*motion), {.program_folder = host.program_folder, .work = *places},
                         host.jobs, host.events);
     }},
    {"cancel_job", Runs::at_once,
     [](const HostContext& host, const Json& args) -> Answer {
       TAKE(id, take_string, "cancel_job", "id");
       return cancel_job(*id, host.jobs);
     }},
    {"finish_export", Runs::task,
     [](const HostContext& host, const Json& args) -> Answer {
       TAKE(part, take_plain_absolute_path, "finish_export", "part");
       TAKE(out, take_plain_absolute_path, "finish_export", "out");
       TAKE(keep, take_bool, "finish_export", "keep");
       TAKE_PLACES(places);
       return finish_export(*part, *out, *keep, places->records);
     }},
    {"remove_work_file", Runs::file_task,
     [](const HostContext& host, const Json& args) -> Answer {
       TAKE(path, take_path, "remove_work_file", "path");
       TAKE_PLACES(places);
       return remove_work_file(*path, places->work);
     }},
    {"probe", Runs::task,
     [](const HostContext& host, const Json& args) -> Answer {
       TAKE(path, take_path, "probe", "path");
       return probe(*path, host.program_folder, host.probe_time_limit);
     }},
    {"read_text", Runs::file_task,
     [](const HostContext&, const Json& args) -> Answer {
       TAKE(path, take_plain_absolute_path, "read_text", "path");
       return read_text(*path);
     }},
    {"write_text", Runs::file_task,
     [](const HostContext& host, const Json& args) -> Answer {
       TAKE(path, take_plain_absolute_path, "write_text", "path");
       TAKE(text, take_file_content, "write_text", "text");
       TAKE_PLACES(places);
       return write_text(*path, *text, places->records);
     }},
    {"write_base64", Runs::file_task,
     [](const HostContext& host, const Json& args) -> Answer {
       TAKE(path, take_plain_absolute_path, "write_base64", "path");
       TAKE(data, take_file_content, "write_base64", "data");
       TAKE_PLACES(places);
       return write_base64(*path, *data, places->records);
     }},
    {"exists", Runs::file_task,
     [](const HostContext&, const Json& args) -> Answer {
       TAKE(path, take_path, "exists", "path");
       return exists(*path);
     }},
    {"real_paths", Runs::task,
     [](const HostContext&, const Json& args) -> Answer {
       TAKE(paths, take_argument_list, "real_paths", "paths");
       return real_paths(*paths);
     }},
    {"free_space", Runs::task,
     [](const HostContext&, const Json& args) -> Answer {
       TAKE(folder, take_path, "free_space", "folder");
       return free_space(*folder);
     }},
    {"machine_resources", Runs::task, [](const HostContext&, const Json&) -> Answer { return machine_resources(); }},
    {"reveal", Runs::at_once,
     [](const HostContext& host, const Json& args) -> Answer {
       TAKE(path, take_path, "reveal", "path");
       return reveal(*path, host.tasks);
     }},
    {"open_url", Runs::at_once,
     [](const HostContext&, const Json& args) -> Answer {
       TAKE(url, take_string, "open_url", "url");
       return open_url(*url);
     }},
};

#undef TAKE
#undef TAKE_PLACES

// A command answers even when something unforeseen throws, so no page promise is left waiting.
Answer run_body(const Command& command, const HostContext& host, const Json& args) {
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

bool command_dispatcher(const HostContext& host, std::string name, Json args, Responder respond) {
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
    case Runs::file_task: {
      // A path that is not a string gets its argument error from the body, in the lane of "".
      const auto path = args.is_object() ? args.find("path") : args.end();
      const std::string lane = path != args.end() && path->is_string() ? path->get<std::string>() : std::string();
      host.files.spawn(lane, [command, host, args = std::move(args), respond = std::move(respond)] {
        respond(run_body(*command, host, args));
      });
      break;
    }
    case Runs::job: {
      // The arguments are checked and the id entered as the request arrives, before the job waits
      // for its turn: a cancel sent right after it finds the job, and an id already entered is
      // refused rather than taking the other job's entry.
      auto id = take_string(args, command->name, "id");
      if (!id) {
        respond(std::unexpected(id.error()));
        break;
      }
      if (auto list = take_argument_list(args, command->name, "args"); !list) {
        respond(std::unexpected(list.error()));
        break;
      }
      if (auto motion = take_motion_sources(args, command->name); !motion) {
        respond(std::unexpected(motion.error()));
        break;
      }
      // Answered once: by a cancel while the job waits, or by the job.
      auto answer_once = [respond = std::move(respond), answered = std::make_shared<std::atomic_flag>()](Answer answer) {
        if (!answered->test_and_set()) respond(std::move(answer));
      };
      const Jobs::Enter entered =
          host.jobs.enter(*id, [answer_once] { answer_once(std::unexpected(std::string(cancelled_job_text))); });
      if (entered == Jobs::Enter::duplicate) {
        answer_once(std::unexpected("A job with the id \"" + *id + "\" is already running or waiting."));
        break;
      }
      if (entered == Jobs::Enter::closed) {
        answer_once(std::unexpected(std::string("Tesselon is closing; no job can start now.")));
        break;
      }
      host.job_runners.spawn([command, host, args = std::move(args), answer_once] { answer_once(run_body(*command, host, args)); });
      break;
    }
  }
  return true;
}

}  // namespace tesselon
