#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorax::testing {

// Runs `door` in a child process, where it may replace standard input and output without
// disturbing the test runner's own. The child's result: 0 when every check passed, else the
// number of the first failed check; a child that hangs is ended after a few seconds.
inline int RunInChild(const std::function<int()>& door) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(5);
    _exit(door());
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// Makes the file at `path` (a pseudo-terminal's slave, /dev/null) this process's standard
// input and output, and its standard error too when asked.
inline void PutOnStandardIo(const std::string& path, bool standardErrorToo = false) {
  const int file = open(path.c_str(), O_RDWR | O_NOCTTY);
  dup2(file, STDIN_FILENO);
  dup2(file, STDOUT_FILENO);
  if (standardErrorToo) dup2(file, STDERR_FILENO);
  close(file);
}

// A program run as a BBS runs a door: a child process in the current directory with the file
// at `standardIo` as its standard input and output (and standard error, when asked) and the
// `environment` settings added to its own. A door offers its console in the folder consoles of
// the current directory, not in the user's own, unless the settings name another. A program
// still running when the object goes is killed.
class ChildProgram {
 public:
  ChildProgram(const std::string& standardIo, const std::vector<std::string>& command,
               const std::vector<std::pair<std::string, std::string>>& environment = {},
               bool standardErrorToo = false) {
    child_ = fork();
    if (child_ != 0) return;
    PutOnStandardIo(standardIo, standardErrorToo);
    setenv("QUORAX_CONSOLE_DIR", "consoles", 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  ~ChildProgram() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  pid_t Id() const { return child_; }

  // The exit code, 1000 and the signal's number for a program a signal ended, or -1 when the
  // program has not ended within ten seconds.
  int ExitCode() {
    for (int wait = 0; wait < 1000; ++wait) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      }
      usleep(10'000);
    }
    return -1;
  }

 private:
  pid_t child_ = -1;
  bool exited_ = false;
};

}  // namespace quorax::testing
