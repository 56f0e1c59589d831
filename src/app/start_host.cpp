#include "app/start_host.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/big_stack_thread.h"
#include "commands/command_dispatcher.h"
#include "commands/jobs.h"
#include "commands/path_lanes.h"
#include "commands/task_pool.h"
#include "config/build_context.h"
#include "config/manifest.h"
#include "shell/app.h"
#include "shell/dialog_plugin.h"

namespace tesselon {
namespace {

constexpr int kStartFailed = 101;

// The device-export plugin of phone and tablet builds. On the desktop it has no commands: its
// granted commands reach the shell's not-found answer.
shell::Plugin device_export_plugin() {
  shell::Plugin plugin;
  plugin.name = "tnexport";
  plugin.setup = [](const shell::AppConfig&) -> std::expected<void, std::string> { return {}; };
  return plugin;
}

bool wants_automation(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--automation") return true;
  return false;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return kStartFailed;
}

}  // namespace

int start_host(int argc, char** argv) {
  // WebKitGTK's GL video sink costs 10-20 ms of the page's main thread for every drawImage of a
  // video on software GL; without it a draw costs 1-2 ms and the preview keeps its frame rate.
  // Set before any thread starts and before the web process, which inherits it, is spawned; a
  // value the user set wins.
  g_setenv("WEBKIT_GST_DISABLE_GL_SINK", "1", FALSE);
  shell::AppBuilder builder;  // makes this start's bridge key
  builder.plugin(shell::dialog_plugin());
  builder.plugin(device_export_plugin());
  Jobs& jobs = builder.manage<Jobs>();

  // The pools are never torn down (their destructors would wait for their work): when the window
  // has closed, the jobs are ended and the process ends without waiting for any of its threads.
  auto* tasks = new TaskPool();
  auto* job_runners = new TaskPool(max_running_jobs);
  auto* files = new PathLanes();
  std::optional<HostContext> host;
  builder.invoke_handler([&host](std::string name, shell::Json args, shell::Responder respond) {
    return host && command_dispatcher(*host, std::move(name), std::move(args), std::move(respond));
  });

  std::optional<shell::AppConfig> config;
  auto built = run_on_new_thread(kConfigStackBytes, [&config] { config = config::build_context(config::web_assets()); });
  if (!built) {
    if (built.error().failure == ThreadFailure::not_created)
      return fail("unable to create thread with 8MiB stack: " + built.error().reason);
    return fail("error: the generated configuration failed during creation: " + built.error().reason);
  }
  host.emplace(HostContext{jobs, builder.events(), *tasks, *job_runners, *files, config->identity.identifier});

  auto ran = builder.run(*config, {.automation = wants_automation(argc, argv)});
  // No FFmpeg outlives the program: running jobs are killed, waiting ones never start.
  jobs.close();
  if (!ran) return fail("error while running Tesselon: " + ran.error());

  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tesselon
