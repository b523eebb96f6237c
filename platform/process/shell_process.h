#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace quorax {

// The sysop's shell: $SHELL, else /bin/sh.
std::string ShellPath();

// In a child just forked: runs `shell -c command`, or the shell alone for an empty command,
// with SIGPIPE, SIGXFSZ and the signal mask as a fresh program expects them. Never returns; 127
// when the shell cannot be started.
[[noreturn]] void ExecShell(const std::string& shell, const std::string& command);

// Waits for the child to end: its exit status, 128 + n when signal n ended it, -1 when it
// cannot be waited for.
int WaitForExit(pid_t child);

// The exit status of a wait's `status` as WaitForExit gives it.
int ExitStatusOf(int status);

// How long a shell that is being ended has after each signal before the next.
inline constexpr std::chrono::milliseconds kShellGrace = std::chrono::seconds(3);

// Ends a shell that is to go: SIGHUP at once, then SIGTERM and SIGKILL after `grace` each
// while it is still there. `target` is the shell's process, or its process group as the
// group's negative id, so that what the shell started goes with it; with a `terminal` (the
// master of the shell's pseudo-terminal), the job in its foreground, which an interactive
// shell puts in a group of its own, gets each signal too.
class ShellHangUp {
 public:
  ShellHangUp(pid_t target, std::chrono::milliseconds grace, int terminal = -1);

  // Sends the next signal once its moment has come; how long until the one after (a long
  // time once SIGKILL has gone).
  std::chrono::milliseconds Step();

 private:
  void Send(int signal) const;

  pid_t target_;
  std::chrono::milliseconds grace_;
  int terminal_;
  int signalsSent_ = 0;
  std::chrono::steady_clock::time_point nextSignal_;
};

// A child's end as a wait can see it: a descriptor of the child (pidfd) that turns readable when
// it ends; where the system has none, waits look again now and then.
class ChildExitWatch {
 public:
  explicit ChildExitWatch(pid_t child);
  ~ChildExitWatch();
  ChildExitWatch(const ChildExitWatch&) = delete;
  ChildExitWatch& operator=(const ChildExitWatch&) = delete;

  // The descriptor to poll for the end, -1 when there is none.
  int Descriptor() const { return descriptor_; }
  // The longest a wait for the end should last before it looks again.
  std::chrono::milliseconds Patience() const;
  // The child's exit status as WaitForExit gives it once it has ended (collecting it), else
  // nothing.
  std::optional<int> ExitStatus() const;

 private:
  pid_t child_;
  int descriptor_;
};

// Waits for the shell `child` to end, letting the hang-up signals through while it waits: once
// one has come, the call is over and the shell is ended as ShellHangUp does, `target` being
// the child or its process group. Its exit status as WaitForExit gives it.
int WaitForShellExit(pid_t child, pid_t target, std::chrono::milliseconds grace);

}  // namespace quorax
