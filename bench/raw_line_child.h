#pragma once

// A child process on the far end of a raw pseudo-terminal whose near end is a caller: the
// simplest program that does a door's job on a line, the floor a benchmark holds the door to.

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "bench/quorax_call.h"

namespace bench {

class RawLineChild {
 public:
  // Runs `serve` in the child with the line's descriptor, set raw; the child ends with it.
  explicit RawLineChild(const std::function<void(int line)>& serve) {
    std::string slave;
    const int master = OpenPseudoTerminal(slave);
    if (master < 0) return;
    caller_ = std::make_unique<CallerEnd>(master);
    child_ = fork();
    if (child_ == 0) Serve(slave, master, serve);
  }
  ~RawLineChild() {
    if (caller_) caller_->HangUp();
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  RawLineChild(const RawLineChild&) = delete;
  RawLineChild& operator=(const RawLineChild&) = delete;

  bool Started() const { return child_ > 0; }
  pid_t Pid() const { return child_; }
  CallerEnd& Caller() { return *caller_; }

 private:
  [[noreturn]] static void Serve(const std::string& slavePath, int master,
                                 const std::function<void(int line)>& serve) {
    close(master);
    const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios mode{};
    if (slave < 0 || tcgetattr(slave, &mode) != 0) _exit(1);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    serve(slave);
    _exit(0);
  }

  std::unique_ptr<CallerEnd> caller_;
  pid_t child_ = -1;
};

}  // namespace bench
