#include "platform/process/program_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/shell_process.h"

namespace quorax {

namespace {

// The error number the child sends back when exec failed; nothing comes when it succeeded,
// as the pipe closes on exec.
int StartErrorFrom(int pipe) {
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(pipe, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

[[noreturn]] void ExecOrReport(const std::vector<std::string>& arguments, int pipe) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  const int error = errno;
  [[maybe_unused]] const ssize_t sent = ::write(pipe, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

ProgramEnd RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {ENOENT, 0};
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {errno, 0};
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {error, 0};
  }
  if (child == 0) ExecOrReport(arguments, report[1]);
  ::close(report[1]);
  const int startError = StartErrorFrom(report[0]);
  ::close(report[0]);
  const int status = WaitForExit(child);
  return {startError, startError != 0 ? 0 : status};
}

}  // namespace quorax
