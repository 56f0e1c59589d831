// Start-up: the configuration thread, and the program's exit codes and messages when it cannot start.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "app/big_stack_thread.h"

namespace {

TEST(ConfigurationThread, RunsTheWorkOnABigStackAndReportsFailures) {
  std::size_t seen = 0;
  auto ok = tesselon::run_on_new_thread(tesselon::kConfigStackBytes, [&] {
    // Volatile keeps the two writes in the built program, so both ends of the array are really
    // touched on the new thread's stack.
    volatile char deep[6 * 1024 * 1024];  // more than a default worker stack would hold
    deep[0] = 1;
    deep[sizeof deep - 1] = 2;
    // Reading back deep[0] gives 1 and the -1 cancels it, so seen is exactly 6 * 1024 * 1024 =
    // 6291456 only if the work ran.
    seen = sizeof deep + static_cast<std::size_t>(deep[0]) - 1;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(seen, 6u * 1024 * 1024);

  auto threw = tesselon::run_on_new_thread(tesselon::kConfigStackBytes, [] { throw std::runtime_error("bad table"); });
  ASSERT_FALSE(threw);
  EXPECT_EQ(threw.error().failure, tesselon::ThreadFailure::work_failed);
  EXPECT_EQ(threw.error().reason, "bad table");

  // 2^62 bytes is more than a process can map, so creation itself fails and the empty work is
  // never the cause.
  auto impossible = tesselon::run_on_new_thread(std::size_t(1) << 62, [] {});
  ASSERT_FALSE(impossible);
  EXPECT_EQ(impossible.error().failure, tesselon::ThreadFailure::not_created);
  EXPECT_NE(impossible.error().reason.find("(os error "), std::string::npos);
}

struct Run {
  // Stays -1 when the spawn fails, a value that no finished child can produce.
  int exit_code = -1;
  std::string err;
};

// Runs the program with the given environment changes; it must end on its own.
Run run_program(const std::vector<std::string>& set, const std::vector<std::string>& unset) {
  gchar** env = g_get_environ();
  // GLib may reallocate the array here, so the returned pointer has to replace the old one.
  for (const auto& name : unset) env = g_environ_unsetenv(env, name.c_str());
  for (const auto& pair : set) {
    // Splits at the first '=', so a value may itself contain '='; each entry must have the form
    // NAME=value.
    auto eq = pair.find('=');
    env = g_environ_setenv(env, pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), TRUE);
  }
  gchar* argv[] = {const_cast<gchar*>(TESSELON_BIN), nullptr};
  gchar* err = nullptr;
  gint status = 0;
  Run run;
  if (g_spawn_sync(nullptr, argv, env, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr, &err, &status, nullptr)) {
    // A child killed by a signal gives 128 plus its number, as shells do: SIGSEGV (11) becomes
    // 139.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = err ? err : "";
  }
  g_free(err);
  g_strfreev(env);
  return run;
}

TEST(StartupFailures, NoDisplayEndsWithCode101AndTheShellsReason) {
  auto run = run_program({}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_NE(run.err.find("error while running Tesselon: cannot open the display"), std::string::npos) << run.err;
}

TEST(StartupFailures, NoConfigurationThreadEndsWithCode101AndTheSystemsReason) {
  // The preload is set only in the child's environment, so the test process keeps its own thread
  // creation.
  auto run = run_program({std::string("LD_PRELOAD=") + FAIL_BIG_STACK_SHIM}, {});
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_NE(run.err.find("unable to create thread with 8MiB stack: Resource temporarily unavailable (os error 11)"),
            std::string::npos)
      << run.err;
}

}  // namespace
