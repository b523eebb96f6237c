#include "platform/process/shell_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/process/hangup_signals.h"

namespace quorax {

namespace {

// The door ignores SIGPIPE for its line and SIGXFSZ for its files; an ignored signal stays
// ignored across exec, and the shell's pipelines rely on SIGPIPE ending the writer.
void RestoreIgnoredSignals() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGPIPE, &standard, nullptr);
  ::sigaction(SIGXFSZ, &standard, nullptr);
}

constexpr std::array kEndingSignals{SIGHUP, SIGTERM, SIGKILL};
// The wait after SIGKILL, which no process outlasts for long.
constexpr std::chrono::milliseconds kAfterLastSignal = std::chrono::seconds(1);
// Without a descriptor for the child's end, a wait looks again this often.
constexpr std::chrono::milliseconds kExitLookInterval{100};

}  // namespace

std::string ShellPath() {
  const char* shell = std::getenv("SHELL");
  return (shell != nullptr && *shell != '\0') ? shell : "/bin/sh";
}

void ExecShell(const std::string& shell, const std::string& command) {
  RestoreIgnoredSignals();
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (command.empty()) {
    ::execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
  } else {
    ::execl(shell.c_str(), shell.c_str(), "-c", command.c_str(), static_cast<char*>(nullptr));
  }
  ::_exit(127);
}

int ExitStatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

ShellHangUp::ShellHangUp(pid_t target, std::chrono::milliseconds grace, int terminal)
    : target_(target),
      grace_(grace),
      terminal_(terminal),
      nextSignal_(std::chrono::steady_clock::now()) {}

void ShellHangUp::Send(int signal) const {
  ::kill(target_, signal);
  const pid_t foreground = terminal_ >= 0 ? ::tcgetpgrp(terminal_) : -1;
  if (foreground > 0 && -foreground != target_) ::kill(-foreground, signal);
}

std::chrono::milliseconds ShellHangUp::Step() {
  const auto now = std::chrono::steady_clock::now();
  if (signalsSent_ < static_cast<int>(kEndingSignals.size()) && now >= nextSignal_) {
    Send(kEndingSignals[static_cast<std::size_t>(signalsSent_++)]);
    nextSignal_ = now + grace_;
  }
  if (signalsSent_ == static_cast<int>(kEndingSignals.size())) return kAfterLastSignal;
  return std::chrono::ceil<std::chrono::milliseconds>(nextSignal_ - now);
}

// Once a hang-up signal has come, the waits no longer let signals through: one that has been
// recorded would end every wait at once.
int WaitForShellExit(pid_t child, pid_t target, std::chrono::milliseconds grace) {
  const ChildExitWatch exitWatch(child);
  std::optional<ShellHangUp> ending;
  for (;;) {
    if (const std::optional<int> status = exitWatch.ExitStatus()) return *status;
    if (!ending && HangupSignalled()) ending.emplace(target, grace);
    const std::chrono::milliseconds timeout =
        ending ? std::min(exitWatch.Patience(), ending->Step()) : exitWatch.Patience();
    pollfd entry{exitWatch.Descriptor(), POLLIN, 0};
    if (ending) {
      ::poll(&entry, 1, static_cast<int>(timeout.count()));
    } else {
      PollOpenToHangup({&entry, 1}, timeout);
    }
  }
}

ChildExitWatch::ChildExitWatch(pid_t child)
    : child_(child), descriptor_(static_cast<int>(::syscall(SYS_pidfd_open, child, 0))) {}

ChildExitWatch::~ChildExitWatch() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<int> ChildExitWatch::ExitStatus() const {
  int status = 0;
  const pid_t ended = ::waitpid(child_, &status, WNOHANG);
  if (ended == child_) return ExitStatusOf(status);
  if (ended < 0 && errno != EINTR) return -1;
  return std::nullopt;
}

std::chrono::milliseconds ChildExitWatch::Patience() const {
  return descriptor_ >= 0 ? kAfterLastSignal : kExitLookInterval;
}

int WaitForExit(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitStatusOf(status);
}

}  // namespace quorax
