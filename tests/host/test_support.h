#pragma once
// What the host tests share: throw-away folders, a recording event sink, and calling a command
// through the dispatcher and waiting for its answer.

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "commands/command_dispatcher.h"
#include "commands/jobs.h"
#include "commands/path_lanes.h"
#include "commands/task_pool.h"
#include "commands/work_places.h"
#include "commands/command.h"
#include "platform/temporary_files.h"

namespace host_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tesselon-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Records the entry at `path` (a link is not followed) as a temporary file that `owner` made there,
// as the program records the files it makes.
inline std::expected<void, std::string> record_made(const std::filesystem::path& records, const std::string& path,
                                                    const platform::ProcessIdentity& owner = platform::this_process()) {
  const auto entry = platform::entry_identity(path);
  if (!entry) return std::unexpected("no file at " + path);
  return platform::record_temporary_file(records, path, entry->identity, owner);
}

// An executable shell script: the fake programs of discovery tests.
inline void write_script(const std::filesystem::path& path, std::string_view body) {
  write_file(path, "#!/bin/sh\n" + std::string(body) + "\n");
  ::chmod(path.c_str(), 0755);
}

struct Event {
  std::string name;
  shell::Json payload;
};

class RecordingEvents : public shell::EventSink {
public:
  void emit(std::string_view event, const shell::Json& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), payload});
  }
  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

// The data folder of a throw-away user, set for the whole test process unless the test made one
// already: the host's work folder and its record of temporary files live under it.
class DataHome {
public:
  DataHome() {
    const char* set = std::getenv("XDG_DATA_HOME");
    const std::string throw_away = (std::filesystem::temp_directory_path() / "tesselon-test-").string();
    if (set == nullptr || !std::string_view(set).starts_with(throw_away)) ::setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
  }

private:
  TempFolder folder_;
};

// One host as the shell would make it, with the program folder pointing where a test says.
struct Host {
  explicit Host(std::filesystem::path program_folder = {})
      : context{jobs, events, tasks, job_runners, files, "org.tesselon.test", std::move(program_folder)} {}

  // The program's own folders for this test's throw-away user.
  tesselon::WorkPlaces places() const { return *tesselon::work_places(context.identifier); }

  DataHome data_home;
  tesselon::Jobs jobs;
  RecordingEvents events;
  tesselon::TaskPool tasks{2};
  tesselon::TaskPool job_runners{tesselon::max_running_jobs};
  tesselon::PathLanes files{2};
  tesselon::HostContext context;

  // Starts a command; the future holds its answer.
  std::future<shell::Answer> start(std::string name, shell::Json args) {
    auto answer = std::make_shared<std::promise<shell::Answer>>();
    std::future<shell::Answer> future = answer->get_future();
    const bool handled = tesselon::command_dispatcher(context, std::move(name), std::move(args),
                                                      [answer](shell::Answer value) { answer->set_value(std::move(value)); });
    if (!handled) answer->set_value(std::unexpected(std::string("not handled")));
    return future;
  }

  shell::Answer call(std::string name, shell::Json args = shell::Json::object()) {
    auto future = start(std::move(name), std::move(args));
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) return std::unexpected(std::string("no answer"));
    return future.get();
  }
};

}  // namespace host_test
