#include "platform/process/program_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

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

[[noreturn]] void ExecOrReport(const std::vector<std::string>& arguments, int pipe,
                               int output = -1) {
  if (output >= 0 && ::dup2(output, STDOUT_FILENO) < 0) ::_exit(127);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  const int error = errno;
  [[maybe_unused]] const ssize_t sent = ::write(pipe, &error, sizeof error);
  ::_exit(127);
}

// Reads the pipe to its end, keeping its first kMaxProgramOutput bytes.
std::string ReadToEnd(int pipe) {
  std::string output;
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(pipe, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return output;
    output.append(block,
                  std::min(static_cast<std::size_t>(got), kMaxProgramOutput - output.size()));
  }
}

// Runs the program, its standard output on the pipe `output` when one is given (-1: the
// caller's own), and waits for its end, taking the output as it comes.
ProgramOutput Run(const std::vector<std::string>& arguments, const int (*output)[2]) {
  if (arguments.empty()) return {{ENOENT, 0}, {}};
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {{errno, 0}, {}};
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {{error, 0}, {}};
  }
  if (child == 0) ExecOrReport(arguments, report[1], output != nullptr ? (*output)[1] : -1);
  ::close(report[1]);
  std::string taken;
  if (output != nullptr) {
    ::close((*output)[1]);
    taken = ReadToEnd((*output)[0]);
    ::close((*output)[0]);
  }
  const int startError = StartErrorFrom(report[0]);
  ::close(report[0]);
  const int status = WaitForExit(child);
  return {{startError, startError != 0 ? 0 : status}, std::move(taken)};
}

}  // namespace

ProgramEnd RunProgram(const std::vector<std::string>& arguments) {
  return Run(arguments, nullptr).end;
}

ProgramOutput RunProgramForOutput(const std::vector<std::string>& arguments) {
  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0) return {{errno, 0}, {}};
  return Run(arguments, &output);
}

}  // namespace quorax
