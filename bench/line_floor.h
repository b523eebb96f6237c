#pragma once

// The floor of a door's line: a child on a raw pseudo-terminal that waits the way the door
// does, until bytes come or the next second, and reads what comes in blocks of 4 KiB, sending
// nothing back. And what the scheduler counted of a process: its processor time and its
// wake-ups.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/quorax_call.h"

namespace bench {

// The processor seconds a process has run, from the scheduler's own count in nanoseconds.
inline double ProcessorSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = -1;
  schedstat >> nanoseconds;
  return nanoseconds / 1e9;
}

// How often a process has given up the processor to wait.
inline long WakeUps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  }
  return -1;
}

class LineFloorChild {
 public:
  LineFloorChild() {
    std::string slave;
    const int master = OpenPseudoTerminal(slave);
    if (master < 0) return;
    caller_ = std::make_unique<CallerEnd>(master);
    child_ = fork();
    if (child_ == 0) Read(slave, master);
  }
  ~LineFloorChild() {
    if (caller_) caller_->HangUp();
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  LineFloorChild(const LineFloorChild&) = delete;
  LineFloorChild& operator=(const LineFloorChild&) = delete;

  bool Started() const { return child_ > 0; }
  pid_t Pid() const { return child_; }
  CallerEnd& Caller() { return *caller_; }

 private:
  [[noreturn]] static void Read(const std::string& slavePath, int master) {
    close(master);
    const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios mode{};
    if (slave < 0 || tcgetattr(slave, &mode) != 0) _exit(1);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    char block[4096];
    for (;;) {
      pollfd line{slave, POLLIN, 0};
      if (poll(&line, 1, 1000) < 0) _exit(1);
      if ((line.revents & (POLLHUP | POLLERR)) != 0) _exit(0);
      if ((line.revents & POLLIN) != 0 && read(slave, block, sizeof block) <= 0) _exit(0);
    }
  }

  std::unique_ptr<CallerEnd> caller_;
  pid_t child_ = -1;
};

}  // namespace bench
