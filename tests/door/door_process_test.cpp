// The door as a real process in driver mode: its line is standard input and output on a
// pseudo-terminal, its clock the machine's, its hang-up a real one.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "tests/door/bbs_call.h"
#include "tests/harness/temp_dir.h"
#include "tests/platform/serial_pty.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using testing::CrLfLines;
using testing::CrLfText;
using testing::DoorSysLines;
using testing::kDoorSysMinutesLine;
using testing::PseudoTerminal;
using testing::TempDir;
using testing::WaitReadable;

// The door program started by a BBS in driver mode, its standard input and output the slave
// of `pty`, in the current directory.
class DoorProcess {
 public:
  explicit DoorProcess(const PseudoTerminal& pty) {
    child_ = fork();
    if (child_ != 0) return;
    const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    close(pty.Master());
    execl(QUORAX_DOOR_CALL_PROGRAM, QUORAX_DOOR_CALL_PROGRAM, "quorax.cfg", "/FD",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ~DoorProcess() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  pid_t Id() const { return child_; }

  // The exit code, or -1 when the door has not ended within a few seconds.
  int ExitCode() {
    for (int wait = 0; wait < 500; ++wait) {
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

// Adds what the caller receives to `received` until `text` has come; false when it does not
// come within a few seconds.
bool ReceiveUntil(const PseudoTerminal& pty, std::string& received, const std::string& text) {
  char chunk[4096];
  while (received.find(text) == std::string::npos && WaitReadable(pty.Master(), 5s)) {
    const ssize_t got = read(pty.Master(), chunk, sizeof chunk);
    if (got <= 0) break;
    received.append(chunk, static_cast<std::size_t>(got));
  }
  return received.find(text) != std::string::npos;
}

// A BBS's node directory: DOOR.SYS and the configuration file naming it.
struct NodeDirectory {
  NodeDirectory() {
    directory.Write("DOOR.SYS", CrLfText(DoorSysLines()));
    directory.Write("quorax.cfg", CrLfText({"DOOR.SYS", "Springfield BBS", "Jane", "Sysop"}));
  }

  std::string MinutesLeftWrittenBack() const {
    const std::vector<std::string> lines = CrLfLines(directory.Read("DOOR.SYS"));
    return lines.size() > kDoorSysMinutesLine ? lines[kDoorSysMinutesLine] : "";
  }

  TempDir directory;
};

// The caller answers the first prompt, correcting a typo with DEL, and reaches the second.
void AnswerTheFirstPrompt(const PseudoTerminal& pty, std::string& received) {
  EXPECT_TRUE(ReceiveUntil(pty, received, "Name: "));
  pty.Type("Jx\x7fohn\r");
  EXPECT_TRUE(ReceiveUntil(pty, received, "More? "));
  EXPECT_NE(received.find("Jx\b \bohn"), std::string::npos);
  EXPECT_NE(received.find("Hello, John!"), std::string::npos);
}

bool IsMinutesLeft(const std::string& written) {
  // A minute of the clock may begin while the test runs.
  return written == "45" || written == "44";
}

TEST(DoorProcess, ACallerWhoHangsUpGetsTheDropFileWrittenBack) {
  NodeDirectory node;
  PseudoTerminal pty;
  DoorProcess door(pty);
  std::string received;
  AnswerTheFirstPrompt(pty, received);
  pty.CloseMaster();
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_TRUE(IsMinutesLeft(node.MinutesLeftWrittenBack())) << node.MinutesLeftWrittenBack();
}

TEST(DoorProcess, AHangUpSignalEndsTheWaitingDoorWhichRestoresItsLine) {
  NodeDirectory node;
  PseudoTerminal pty;
  const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  termios before{};
  tcgetattr(slave, &before);
  DoorProcess door(pty);
  std::string received;
  AnswerTheFirstPrompt(pty, received);
  kill(door.Id(), SIGHUP);
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_TRUE(IsMinutesLeft(node.MinutesLeftWrittenBack())) << node.MinutesLeftWrittenBack();
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_TRUE(testing::SameSettings(before, after));
  close(slave);
}

}  // namespace
}  // namespace quorax
