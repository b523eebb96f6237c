#pragma once

// A door in driver mode on a pseudo-terminal, for the benchmarks: the benchmark holds the
// caller's end of the line, a child process runs the door with the other end as its standard
// input and output, as a Linux BBS runs doors.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/caller_pty.h"
#include "door/door_exit.h"
#include "door/wicker.h"
#include "platform/line/posix_serial_port.h"
#include "platform/posix_dos.h"
#include "platform/process/system_clock.h"
#include "platform/view/console_terminal.h"
#include "platform/view/local_console.h"

namespace bench {

// A fresh node directory holding DOOR.SYS and the configuration file naming it, made the
// working directory and the folder of the door's console socket; empty when none could be
// made.
inline std::filesystem::path EnterNodeDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorax-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const std::filesystem::path node = pattern;
  std::filesystem::current_path(node);
  std::ofstream("DOOR.SYS", std::ios::binary)
      << "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nBENCH CALLER\r\nTOWN\r\n"
         "\r\n\r\n\r\n100\r\n1\r\n01/01/26\r\n3600\r\n60\r\nGR\r\n24\r\n";
  std::ofstream("quorax.cfg", std::ios::binary) << "DOOR.SYS\r\nBench BBS\r\nSys\r\nOp\r\n";
  // The door offers its view on a socket in the node directory, not in the user's own folder.
  setenv("QUORAX_CONSOLE_DIR", (node / "consoles").c_str(), 1);
  return node;
}

// The door running `call` between OpenDoor and CloseDoor in a child process.
class DoorOnPseudoTerminal {
 public:
  explicit DoorOnPseudoTerminal(const std::function<void(quorax::Door&)>& call) {
    std::string slave;
    master_ = OpenPseudoTerminal(slave);
    if (master_ < 0) return;
    child_ = fork();
    if (child_ == 0) RunDoor(slave, call);
  }
  ~DoorOnPseudoTerminal() { HangUp(); }
  DoorOnPseudoTerminal(const DoorOnPseudoTerminal&) = delete;
  DoorOnPseudoTerminal& operator=(const DoorOnPseudoTerminal&) = delete;

  bool Started() const { return child_ > 0; }
  int CallerEnd() const { return master_; }

  // Drops the line and waits for the door to end; its exit status.
  int HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    int status = 0;
    if (child_ > 0) waitpid(child_, &status, 0);
    child_ = -1;
    return status;
  }

 private:
  [[noreturn]] void RunDoor(const std::string& slavePath,
                            const std::function<void(quorax::Door&)>& call) {
    const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    close(master_);
    const char* arguments[] = {"door", "quorax.cfg", "/FD"};
    quorax::PosixSerialPort line;
    quorax::HeadlessTerminal terminal;
    quorax::LocalConsole console(terminal);
    quorax::SystemClock clock;
    quorax::PosixDos dos(3, arguments);
    quorax::Platform platform{line, console, clock, dos};
    quorax::Door door(platform);
    try {
      quorax::OpenDoor(door);
      call(door);
      quorax::CloseDoor(door, "N");
    } catch (const quorax::DoorEnded& ended) {
      _exit(ended.exitCode);
    }
    _exit(1);
  }

  int master_ = -1;
  pid_t child_ = -1;
};

}  // namespace bench
