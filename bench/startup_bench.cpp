// Start-up time: from starting the program to the window showing the page's first paint, seen from
// outside as a user sees it (the screen's pixels at the window's centre), with a fresh per-user
// home each round. Also prints when the window first appears on the screen.
// Run under an X server without a window manager (the window then opens at the screen's corner):
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- build/bench/startup_bench build/src/app/tesselon [rounds]
#include <gdk/gdk.h>
#include <glib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "timing.h"

namespace {

using bench::Clock;
using bench::median;

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool operator==(const Pixel&) const = default;
};

Pixel pixel_at(GdkWindow* root, int x, int y) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, x, y, 1, 1);
  Pixel p;
  if (shot) {
    const guchar* data = gdk_pixbuf_read_pixels(shot);
    p = {data[0], data[1], data[2]};
    g_object_unref(shot);
  }
  return p;
}

struct Round {
  double window_ms = -1;
  double paint_ms = -1;
  Pixel colour;
  int leftover = 0;  // processes the program left running, ended before the next round
};

// The bench's own children now: the program's helpers come back to the bench once the program has
// gone, as it reaps its orphans (see main).
std::vector<pid_t> children() {
  std::vector<pid_t> pids;
  GDir* tasks = g_dir_open("/proc/self/task", 0, nullptr);
  if (!tasks) return pids;
  while (const gchar* task = g_dir_read_name(tasks)) {
    std::ifstream list(std::string("/proc/self/task/") + task + "/children");
    for (pid_t pid; list >> pid;) pids.push_back(pid);
  }
  g_dir_close(tasks);
  return pids;
}

// Waits for every process the program started (its web view's helpers end on their own once the
// program has gone, a moment later) and ends those still running after a few seconds: a helper
// that outlives its round writes into the shared home while the next round measures, or into the
// home after it is removed. Answers how many had to be ended.
int end_descendants() {
  const auto start = Clock::now();
  auto waited = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  std::set<pid_t> ended;
  while (waited() < 15) {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const std::vector<pid_t> left = children();
    if (left.empty()) break;
    if (waited() > 5) {
      for (pid_t pid : left) {
        if (ended.insert(pid).second) ::kill(pid, SIGKILL);
      }
    }
    g_usleep(20000);
  }
  return static_cast<int>(ended.size());
}

// One throw-away home for every round, with the folders made as a desktop session has them: the
// web view keeps its shader cache there, so every round after the first starts as a user's
// second start does.
gchar** environment_in(const gchar* home) {
  gchar** env = g_get_environ();
  env = g_environ_setenv(env, "HOME", home, TRUE);
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    gchar* dir = g_build_filename(home, name, nullptr);
    g_mkdir_with_parents(dir, 0700);
    env = g_environ_setenv(env, name, dir, TRUE);
    g_free(dir);
  }
  return env;
}

Round measure(const char* program, gchar** env) {
  GdkWindow* root = gdk_get_default_root_window();
  const Pixel before = pixel_at(root, 740, 460);
  const Pixel blank{255, 255, 255};  // the web view before its first paint

  gchar* argv[] = {const_cast<gchar*>(program), nullptr};
  GPid pid = 0;
  Round round;
  auto start = Clock::now();
  if (!g_spawn_async(nullptr, argv, env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, nullptr)) return round;
  auto elapsed = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  Pixel window_colour;  // the toolkit's window ground before the web view draws
  while (elapsed() < 30000) {
    Pixel now = pixel_at(root, 740, 460);
    if (round.window_ms < 0 && !(now == before)) {
      round.window_ms = elapsed();
      window_colour = now;
    }
    if (round.window_ms >= 0 && !(now == before) && !(now == blank) && !(now == window_colour)) {
      round.paint_ms = elapsed();
      round.colour = now;
      break;
    }
    g_usleep(2000);
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  g_spawn_close_pid(pid);
  round.leftover = end_descendants();
  g_usleep(300000);  // let the screen settle back
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_bench PROGRAM [rounds]\n");
    return 2;
  }
  // The program's helpers become the bench's children when the program ends, so that the bench
  // can wait for them and end them between rounds.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  gdk_init(&argc, &argv);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<double> window, paint;
  gchar* home = g_dir_make_tmp("tesselon-startup-XXXXXX", nullptr);
  gchar** env = g_environ_setenv(environment_in(home), "NO_AT_BRIDGE", "1", TRUE);
  for (int i = 0; i < rounds; ++i) {
    Round r = measure(argv[1], env);
    std::printf("  round %d: window %.0f ms, first paint %.0f ms (#%02x%02x%02x)%s\n", i + 1, r.window_ms, r.paint_ms,
                r.colour.r, r.colour.g, r.colour.b,
                r.leftover > 0 ? (", " + std::to_string(r.leftover) + " helper(s) still running 5 s after the program, ended").c_str() : "");
    if (r.window_ms >= 0) window.push_back(r.window_ms);
    if (r.paint_ms >= 0) paint.push_back(r.paint_ms);
  }
  std::printf("start-up, median of %d rounds: window on screen %.0f ms, page's first paint %.0f ms\n", rounds,
              median(window), median(paint));
  gchar* rm[] = {const_cast<gchar*>("rm"), const_cast<gchar*>("-rf"), home, nullptr};
  g_spawn_sync(nullptr, rm, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  g_free(home);
  g_strfreev(env);
  return paint.size() == static_cast<std::size_t>(rounds) ? 0 : 1;
}
