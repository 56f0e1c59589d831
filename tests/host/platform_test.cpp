#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/folders.h"
#include "platform/memory.h"
#include "platform/os_error.h"
#include "platform/process.h"
#include "test_support.h"

namespace {

using host_test::TempFolder;

TEST(Platform, ErrorTexts) {
  EXPECT_EQ(platform::os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(platform::os_error_text(EACCES), "Permission denied (os error 13)");
  EXPECT_EQ(platform::decimal(-42), "-42");
}

TEST(Spawn, ArgumentsArriveUnchangedWithoutAShell) {
  const std::vector<std::string> argv{"printf", "[%s]", "a b", "\"q\"", "$HOME", "*", "", "x;y"};
  auto run = platform::run_captured(argv);
  ASSERT_TRUE(run.has_value()) << run.error();
  EXPECT_EQ(run->out, "[a b][\"q\"][$HOME][*][][x;y]");
  EXPECT_TRUE(run->status.success());
}

TEST(Spawn, MissingAndUnstartablePrograms) {
  TempFolder temp;
  const std::vector<std::string> missing{"no-such-program-here"};
  EXPECT_EQ(platform::spawn(missing, {}).error(), "program not found");
  const std::vector<std::string> absent_path{temp / "nothing"};
  EXPECT_EQ(platform::spawn(absent_path, {}).error(), "No such file or directory (os error 2)");
  const std::vector<std::string> folder{temp.path().string()};
  EXPECT_EQ(platform::spawn(folder, {}).error(), "Permission denied (os error 13)");
}

// When the child cannot move the descriptors it is handed (here: the process may open no
// descriptor as high as they must go), the start fails with the system's reason rather than
// looking like a program that ran and exited 127.
// Exits 0 when the start failed with the system's reason for the descriptor limit.
[[noreturn]] void spawn_past_the_descriptor_limit() {
  int fds[2];
  if (::pipe(fds) != 0 || ::dup2(fds[0], 100) < 0 || ::dup2(fds[1], 101) < 0) ::_exit(2);
  ::close_range(3, 99, 0);
  // Three and four stay free for the report pipe; five, where the moves begin, is past the limit.
  const struct rlimit limit{5, 5};
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(3);
  const std::vector<std::string> argv{"true"};
  const int handed[] = {100, 101};
  auto child = platform::spawn(argv, {.in = platform::Stdio::inherit, .out = platform::Stdio::inherit,
                                      .err = platform::Stdio::inherit, .handed = handed});
  ::_exit(!child && child.error() == platform::os_error_text(EINVAL) ? 0 : 1);
}

TEST(Spawn, AChildThatCannotTakeItsHandedDescriptorsFailsToStart) {
  EXPECT_EXIT(spawn_past_the_descriptor_limit(), ::testing::ExitedWithCode(0), "");
}

TEST(Spawn, EachChildLeadsItsOwnProcessGroupAndDiesWithItsHandle) {
  pid_t pid = 0;
  {
    const std::vector<std::string> argv{"sleep", "60"};
    auto child = platform::spawn(argv, {});
    ASSERT_TRUE(child.has_value()) << child.error();
    pid = child->pid();
    EXPECT_EQ(::getpgid(pid), pid);
  }
  EXPECT_NE(::kill(pid, 0), 0);  // killed and reaped: no zombie left
}

TEST(Spawn, WaitingWithoutReapingKeepsTheId) {
  const std::vector<std::string> argv{"sh", "-c", "exit 7"};
  auto child = platform::spawn(argv, {});
  ASSERT_TRUE(child.has_value());
  auto status = child->wait_for_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 7);
  EXPECT_EQ(::kill(child->pid(), 0), 0);  // a zombie still holds the id
  EXPECT_EQ(child->reap()->code, 7);
  EXPECT_NE(::kill(child->pid(), 0), 0);
}

TEST(Spawn, IgnoredSignalsAreNotPassedOn) {
  ::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> argv{"sh", "-c", "grep SigIgn /proc/self/status"};
  auto run = platform::run_captured(argv);
  ::signal(SIGPIPE, SIG_DFL);
  ASSERT_TRUE(run.has_value());
  ASSERT_TRUE(run->out.starts_with("SigIgn:\t")) << run->out;
  const unsigned long long ignored = std::stoull(run->out.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << run->out;
}

TEST(Platform, CommandLineText) {
  const std::vector<std::string> argv{"ffmpeg", "-i", "/tmp/my film.mp4", "it's", "", "-vf", "scale=2:2,fps=30"};
  EXPECT_EQ(platform::command_line_text(argv), "ffmpeg -i '/tmp/my film.mp4' 'it'\\''s' '' -vf scale=2:2,fps=30");
}

TEST(Folders, UserDirsFile) {
  struct Case {
    std::string_view text;
    std::string_view videos;
  };
  const Case cases[] = {
      {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", "/home/u/Videos"},
      {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_VIDEOS_DIR=\"/media/films/\"\n", "/media/films"},
      {"XDG_VIDEOS_DIR=\"$HOME/My \\\"Best\\\" Films\"", "/home/u/My \"Best\" Films"},
      {"XDG_VIDEOS_DIR=\"$HOME/A\"\nXDG_VIDEOS_DIR=\"$HOME/B\"\n", "/home/u/B"},
      {"XDG_VIDEOS_DIRX=\"$HOME/No\"\n#XDG_VIDEOS_DIR=\"$HOME/No\"\n", ""},
      {"XDG_VIDEOS_DIR=relative/path\n", ""},
      {"", ""},
  };
  for (const Case& test : cases) EXPECT_EQ(platform::user_dir_from(test.text, "XDG_VIDEOS_DIR", "/home/u"), test.videos) << test.text;
}

TEST(Folders, DataHomeFollowsTheEnvironment) {
  ::setenv("HOME", "/home/u", 1);
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(platform::app_data_folder("org.x.app").value(), "/data/org.x.app");
  ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(platform::app_data_folder("org.x.app").value(), "/home/u/.local/share/org.x.app");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(platform::data_home().value(), "/home/u/.local/share");
  EXPECT_EQ(platform::program_folder(), std::filesystem::canonical("/proc/self/exe").parent_path());
}

}  // namespace

// An export's room is sized from these lines: a line missing or in another unit gives no figures
// rather than a wrong one.
TEST(Memory, MeminfoLines) {
  struct Case {
    std::string text;
    std::optional<platform::MemoryFigures> figures;
  };
  const Case cases[] = {
      {"MemTotal:       24682112 kB\nMemFree:        14179740 kB\nMemAvailable:   16042728 kB\n",
       platform::MemoryFigures{.available_bytes = 16042728ull * 1024, .total_bytes = 24682112ull * 1024}},
      // A name that only begins like the one looked for is another line.
      {"MemAvailableX: 1 kB\nMemTotal: 8 kB\nMemAvailable: 4 kB", platform::MemoryFigures{.available_bytes = 4096, .total_bytes = 8192}},
      {"MemTotal:       24682112 kB\nMemFree:        14179740 kB\n", std::nullopt},
      {"MemTotal: 8 MB\nMemAvailable: 4 kB\n", std::nullopt},
      {"MemTotal: lots kB\nMemAvailable: 4 kB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto figures = platform::parse_meminfo(c.text);
    ASSERT_EQ(figures.has_value(), c.figures.has_value()) << c.text;
    if (figures) {
      EXPECT_EQ(figures->available_bytes, c.figures->available_bytes) << c.text;
      EXPECT_EQ(figures->total_bytes, c.figures->total_bytes) << c.text;
    }
  }
}
