#pragma once
// Child programs: started from an argument vector (never through a shell), each in a process
// group of its own, owned by a handle that reaps it.

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace platform {

// Where one of the child's standard streams goes.
enum class Stdio { inherit, null, pipe };

struct SpawnStreams {
  Stdio in = Stdio::null;
  Stdio out = Stdio::null;
  Stdio err = Stdio::null;
  // Descriptors of the caller's that the child gets as 3, 4, ... in this order; the caller's copies
  // stay open (close them once the child has its own). No other descriptor reaches the child.
  std::span<const int> handed = {};
};

struct ExitStatus {
  int code = 0;    // the exit code when the child exited by itself
  int signal = 0;  // the signal that ended it, 0 when it exited by itself
  bool success() const { return signal == 0 && code == 0; }
};

// A started child. Until it is reaped its process id cannot be handed to another process, so
// signalling its group is safe while this handle holds it unreaped. Destroying a handle whose child
// may still run kills the child's group, then reaps it: no child outlives its owner as a zombie.
class ChildProcess {
public:
  ChildProcess(pid_t pid, UniqueFd in, UniqueFd out, UniqueFd err);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  // The parent's ends of the pipes asked for (empty otherwise); take them to read or close them.
  UniqueFd& stdin_pipe() { return in_; }
  UniqueFd& stdout_pipe() { return out_; }
  UniqueFd& stderr_pipe() { return err_; }

  // Kills the child and everything else in its process group; safe for as long as it is unreaped.
  void kill_group();

  // Waits until the child has ended but leaves it unreaped: its id stays reserved.
  std::expected<ExitStatus, std::string> wait_for_exit();
  // Waits until the child has ended and releases its id to the system.
  std::expected<ExitStatus, std::string> reap();

private:
  pid_t pid_;
  UniqueFd in_, out_, err_;
  bool exited_ = false;
  bool reaped_ = false;
  ExitStatus status_;
};

// A pipe whose two ends are closed on exec (hand the read end to a child with SpawnStreams::handed).
struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};
// `capacity`: bytes the pipe should hold before a writer waits, where the system allows that much
// (a writer of large frames then hands over a frame in a few steps instead of many).
std::expected<Pipe, std::string> open_pipe(size_t capacity = 0);

// The file a program name starts: a name with a "/" as it is, a bare name through PATH.
// Empty when a bare name is on no folder of PATH.
std::string resolve_program(const std::string& name);

// Starts argv[0] with the rest as its arguments, each passed unchanged. Fails with "program not
// found" or the system's description.
std::expected<ChildProcess, std::string> spawn(std::span<const std::string> argv, SpawnStreams streams);

struct CapturedRun {
  ExitStatus status;
  std::string out;
  std::string err;
  bool timed_out = false;  // it ran past the time limit and was killed with its process group
};

// Runs a program with empty standard input to its end, collecting both output streams. With a
// time limit, a program still running when it passes is killed, with everything it started.
std::expected<CapturedRun, std::string> run_captured(std::span<const std::string> argv,
                                                      std::optional<std::chrono::milliseconds> time_limit = std::nullopt);

// Starts a program that the host neither waits for nor owns (it is handed to the system's init,
// so it never lingers as a zombie of ours). Its input is empty; its output goes where the host's does.
std::expected<void, std::string> launch_detached(std::span<const std::string> argv);

// The command line as a POSIX shell would take it back, for logs that can be pasted into a terminal.
std::string command_line_text(std::span<const std::string> argv);

// Reads once, repeating a read the system reports as interrupted. Returns the byte count, 0 at the
// end of the stream, or -1 with errno set.
ssize_t read_some(int fd, char* buffer, size_t size);

}  // namespace platform
