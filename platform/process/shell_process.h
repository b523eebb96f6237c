#pragma once

#include <sys/types.h>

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

}  // namespace quorax
