#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/os_error.h"

extern char** environ;

namespace platform {
namespace {

std::expected<Pipe, int> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

bool is_executable_file(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<char*> c_argv(std::span<const std::string> argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

ExitStatus status_from(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return {.code = info.si_status, .signal = 0};
  return {.code = -1, .signal = info.si_status};
}

// One standard stream of the child: what it gets (nothing to change when it keeps the parent's),
// and the parent's end when a pipe was asked for.
struct StreamPlan {
  bool keep = false;
  UniqueFd child_end;
  UniqueFd parent_end;
};

std::expected<StreamPlan, int> plan_stream(Stdio stdio, int target) {
  const bool child_reads = target == STDIN_FILENO;
  StreamPlan plan;
  switch (stdio) {
    case Stdio::inherit:
      plan.keep = true;
      return plan;
    case Stdio::null: {
      const int fd = ::open("/dev/null", (child_reads ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
      if (fd < 0) return std::unexpected(errno);
      plan.child_end = UniqueFd(fd);
      return plan;
    }
    case Stdio::pipe: {
      auto pipe = make_pipe();
      if (!pipe) return std::unexpected(pipe.error());
      plan.child_end = std::move(child_reads ? pipe->read_end : pipe->write_end);
      plan.parent_end = std::move(child_reads ? pipe->write_end : pipe->read_end);
      return plan;
    }
  }
  return plan;
}

// A clean signal state for a child: ignored signals (SIGPIPE, typically) would otherwise stay
// ignored in it. Async-signal-safe.
void reset_signals() {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) ::sigaction(signal_number, &default_action, nullptr);
}

// In the child: hands errno to the parent through the report pipe, which spawn() turns into its
// error, and ends. Async-signal-safe.
[[noreturn]] void report_failure_and_exit(int report_fd) {
  const int error = errno;
  (void)::write(report_fd, &error, sizeof error);
  ::_exit(127);
}

// In the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void become_child(const std::string& program, char** args, char** environment, pid_t parent,
                               const StreamPlan (&plans)[3], std::span<int> handed, int report_fd) {
  // The child dies with the program, even when the program is killed outright: an export's FFmpeg
  // must not run on for minutes under init. The signal follows the thread that forked, which waits
  // for the child to its end. Should the program have died before this line, nobody would send it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  // Its own process group, so that ending a job ends everything it started.
  ::setpgid(0, 0);
  reset_signals();
  for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
    const StreamPlan& plan = plans[target];
    if (plan.keep) continue;
    if (plan.child_end.get() == target) ::fcntl(target, F_SETFD, 0);
    else if (::dup2(plan.child_end.get(), target) < 0) report_failure_and_exit(report_fd);
  }
  // Handed descriptors go to 3, 4, ...: each first above that range, so that none is overwritten
  // before it is moved (the report pipe too, which must outlive the moves).
  const int first_free = STDERR_FILENO + 1 + static_cast<int>(handed.size());
  if (!handed.empty()) {
    // Until the report pipe is above the range, nothing in the range is touched: a failed move
    // is reported through it where it is, and the start fails with the system's reason.
    const int moved_report = ::fcntl(report_fd, F_DUPFD_CLOEXEC, first_free);
    if (moved_report < 0) report_failure_and_exit(report_fd);
    report_fd = moved_report;
    for (int& fd : handed) {
      fd = ::fcntl(fd, F_DUPFD_CLOEXEC, first_free);
      if (fd < 0) report_failure_and_exit(report_fd);
    }
    for (size_t i = 0; i < handed.size(); ++i) {
      if (::dup2(handed[i], STDERR_FILENO + 1 + static_cast<int>(i)) < 0) report_failure_and_exit(report_fd);
    }
  }
  // Descriptors some library opened without close-on-exec must not leak into the child.
  ::close_range(static_cast<unsigned>(first_free), ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(program.c_str(), args, environment);
  report_failure_and_exit(report_fd);
}

// The error a child reported through the close-on-exec pipe before exec, 0 when it started.
int exec_error_from(const UniqueFd& report) {
  int exec_error = 0;
  size_t got = 0;
  while (got < sizeof exec_error) {
    const ssize_t n = read_some(report.get(), reinterpret_cast<char*>(&exec_error) + got, sizeof exec_error - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got == sizeof exec_error ? exec_error : 0;
}

}  // namespace

std::expected<Pipe, std::string> open_pipe(size_t capacity) {
  auto pipe = make_pipe();
  if (!pipe) return std::unexpected(os_error_text(pipe.error()));
  // Above the system's limit (fs.pipe-max-size) the pipe keeps its own capacity: only slower.
  if (capacity > 0) (void)::fcntl(pipe->write_end.get(), F_SETPIPE_SZ, static_cast<int>(std::min<size_t>(capacity, 1 << 30)));
  return std::move(*pipe);
}

ChildProcess::ChildProcess(pid_t pid, UniqueFd in, UniqueFd out, UniqueFd err)
    : pid_(pid), in_(std::move(in)), out_(std::move(out)), err_(std::move(err)) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      in_(std::move(other.in_)),
      out_(std::move(other.out_)),
      err_(std::move(other.err_)),
      exited_(other.exited_),
      reaped_(other.reaped_),
      status_(other.status_) {}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0 || reaped_) return;
  in_.reset();
  out_.reset();
  err_.reset();
  if (!exited_) kill_group();
  (void)reap();
}

void ChildProcess::kill_group() {
  if (pid_ > 0 && !reaped_) ::kill(-pid_, SIGKILL);
}

std::expected<ExitStatus, std::string> ChildProcess::wait_for_exit() {
  if (exited_) return status_;
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) return std::unexpected(os_error_text(errno));
  }
  exited_ = true;
  status_ = status_from(info);
  return status_;
}

std::expected<ExitStatus, std::string> ChildProcess::reap() {
  if (reaped_) return status_;
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED) != 0) {
    if (errno != EINTR) {
      const int error = errno;
      reaped_ = error == ECHILD;  // nothing left to reap
      return std::unexpected(os_error_text(error));
    }
  }
  exited_ = reaped_ = true;
  status_ = status_from(info);
  return status_;
}

std::string resolve_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  if (name.empty()) return {};
  const char* path_variable = std::getenv("PATH");
  const std::string search = path_variable ? path_variable : "/bin:/usr/bin";
  size_t start = 0;
  while (start <= search.size()) {
    size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    std::string folder = search.substr(start, end - start);
    std::string candidate = folder.empty() ? name : folder + "/" + name;
    if (is_executable_file(candidate)) return folder.empty() ? "./" + name : candidate;
    start = end + 1;
  }
  return {};
}

std::expected<ChildProcess, std::string> spawn(std::span<const std::string> argv, SpawnStreams streams) {
  if (argv.empty()) return std::unexpected(std::string(program_not_found));
  const std::string program = resolve_program(argv[0]);
  if (program.empty()) return std::unexpected(std::string(program_not_found));

  StreamPlan plans[3];
  for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
    const Stdio stdio = target == STDIN_FILENO ? streams.in : target == STDOUT_FILENO ? streams.out : streams.err;
    auto plan = plan_stream(stdio, target);
    if (!plan) return std::unexpected(os_error_text(plan.error()));
    plans[target] = std::move(*plan);
  }
  // Everything the child uses is prepared here: after fork only async-signal-safe calls are made.
  std::vector<char*> args = c_argv(argv);
  char** environment = environ;
  std::vector<int> handed(streams.handed.begin(), streams.handed.end());
  auto report = make_pipe();
  if (!report) return std::unexpected(os_error_text(report.error()));
  const pid_t parent = ::getpid();
  const pid_t pid = ::_Fork();
  if (pid < 0) return std::unexpected(os_error_text(errno));
  if (pid == 0) become_child(program, args.data(), environment, parent, plans, handed, report->write_end.get());
  // Also here, so that the group exists before this returns and a kill of it cannot miss.
  ::setpgid(pid, pid);
  report->write_end.reset();
  for (StreamPlan& plan : plans) plan.child_end.reset();
  if (const int error = exec_error_from(report->read_end)) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(os_error_text(error));
  }
  return ChildProcess(pid, std::move(plans[0].parent_end), std::move(plans[1].parent_end), std::move(plans[2].parent_end));
}

std::expected<CapturedRun, std::string> run_captured(std::span<const std::string> argv,
                                                      std::optional<std::chrono::milliseconds> time_limit) {
  auto child = spawn(argv, {.in = Stdio::null, .out = Stdio::pipe, .err = Stdio::pipe});
  if (!child) return std::unexpected(child.error());
  using Clock = std::chrono::steady_clock;
  const std::optional<Clock::time_point> deadline =
      time_limit ? std::optional(Clock::now() + *time_limit) : std::nullopt;

  CapturedRun run;
  struct Source {
    UniqueFd& fd;
    std::string& sink;
  };
  Source sources[] = {{child->stdout_pipe(), run.out}, {child->stderr_pipe(), run.err}};
  char buffer[8192];
  for (;;) {
    pollfd polls[2];
    nfds_t count = 0;
    Source* order[2];
    for (Source& source : sources) {
      if (!source.fd) continue;
      polls[count] = {.fd = source.fd.get(), .events = POLLIN, .revents = 0};
      order[count++] = &source;
    }
    if (count == 0) break;
    int wait_ms = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) {
        run.timed_out = true;
        child->kill_group();
        break;
      }
      wait_ms = static_cast<int>(std::min<long long>(left, 60'000));
    }
    const int ready = ::poll(polls, count, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;
    for (nfds_t i = 0; i < count; ++i) {
      if (polls[i].revents == 0) continue;
      const ssize_t got = read_some(order[i]->fd.get(), buffer, sizeof buffer);
      if (got > 0) {
        order[i]->sink.append(buffer, static_cast<size_t>(got));
      } else {
        order[i]->fd.reset();
      }
    }
  }
  auto status = child->reap();
  if (!status) return std::unexpected(status.error());
  run.status = *status;
  return run;
}

std::expected<void, std::string> launch_detached(std::span<const std::string> argv) {
  if (argv.empty()) return std::unexpected(std::string(program_not_found));
  const std::string program = resolve_program(argv[0]);
  if (program.empty()) return std::unexpected(std::string(program_not_found));

  // Everything the children use is prepared here: after fork only async-signal-safe calls are made.
  std::vector<char*> args = c_argv(argv);
  char** environment = environ;
  auto report = make_pipe();
  if (!report) return std::unexpected(os_error_text(report.error()));
  const int report_fd = report->write_end.get();

  // Fork twice: the middle process exits at once, so the program is adopted by init and never
  // becomes our zombie. The program reports a failed exec through the close-on-exec pipe.
  const pid_t middle = ::fork();
  if (middle < 0) return std::unexpected(os_error_text(errno));
  if (middle == 0) {
    const pid_t program_pid = ::_Fork();
    if (program_pid == 0) {
      ::setpgid(0, 0);
      reset_signals();
      // No terminal input for a program in a background process group: reading it would stop it.
      const int null_input = ::open("/dev/null", O_RDONLY);
      if (null_input > STDIN_FILENO) {
        ::dup2(null_input, STDIN_FILENO);
        ::close(null_input);
      }
      ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
      ::execve(program.c_str(), args.data(), environment);
    }
    const int error = errno;
    if (program_pid > 0) ::_exit(0);
    (void)::write(report_fd, &error, sizeof error);
    ::_exit(127);
  }
  report->write_end.reset();
  int middle_status = 0;
  while (::waitpid(middle, &middle_status, 0) < 0 && errno == EINTR) {
  }
  if (const int error = exec_error_from(report->read_end)) return std::unexpected(os_error_text(error));
  return {};
}

std::string command_line_text(std::span<const std::string> argv) {
  std::string line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line += ' ';
    const bool plain = !arg.empty() && arg.find_first_not_of(
                                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                           "-_=+./:,@%") == std::string::npos;
    if (plain) {
      line += arg;
      continue;
    }
    line += '\'';
    for (char c : arg) {
      if (c == '\'') {
        line += "'\\''";
      } else {
        line += c;
      }
    }
    line += '\'';
  }
  return line;
}

ssize_t read_some(int fd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace platform
