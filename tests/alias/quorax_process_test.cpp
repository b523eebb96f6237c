// The quorax program as a BBS runs it, on a pseudo-terminal line and the machine's clock: the
// caller's line either standard input and output (/FD) or the serial device of COM2.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/door/bbs_call.h"
#include "tests/harness/temp_dir.h"
#include "tests/platform/serial_pty.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using testing::CrLfLines;
using testing::CrLfText;
using testing::PseudoTerminal;
using testing::WaitReadable;

enum class LineKind { kStandardIo, kSerialDevice };

// quorax started in the current directory with its line on the slave of `pty`.
class QuoraxProcess {
 public:
  QuoraxProcess(const PseudoTerminal& pty, LineKind kind) {
    child_ = fork();
    if (child_ != 0) return;
    const int line = open(kind == LineKind::kStandardIo ? pty.SlavePath().c_str() : "/dev/null",
                          O_RDWR | O_NOCTTY);
    dup2(line, STDIN_FILENO);
    dup2(line, STDOUT_FILENO);
    close(line);
    close(pty.Master());
    setenv("COM2", pty.SlavePath().c_str(), 1);
    const char* lineOption = kind == LineKind::kStandardIo ? "/FD" : nullptr;
    execl(QUORAX_PROGRAM, QUORAX_PROGRAM, "quorax.cfg", lineOption, static_cast<char*>(nullptr));
    _exit(127);
  }
  ~QuoraxProcess() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  QuoraxProcess(const QuoraxProcess&) = delete;
  QuoraxProcess& operator=(const QuoraxProcess&) = delete;

  // The exit code, or -1 when the door has not ended within ten seconds.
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

// Takes what the caller receives until `text` has come; false when it does not come in time.
bool ReceiveUntil(const PseudoTerminal& pty, std::string& received, const std::string& text) {
  char chunk[4096];
  while (received.find(text) == std::string::npos && WaitReadable(pty.Master(), 5s)) {
    const ssize_t got = read(pty.Master(), chunk, sizeof chunk);
    if (got <= 0) break;
    received.append(chunk, static_cast<std::size_t>(got));
  }
  return received.find(text) != std::string::npos;
}

class QuoraxProgram : public ::testing::TestWithParam<LineKind> {};

TEST_P(QuoraxProgram, ANewCallerCreatesAnAliasAndTheDropFileIsWrittenBack) {
  testing::TempDir directory;
  directory.Write("DOOR.SYS", CrLfText(testing::DoorSysLines()));
  directory.Write("quorax.cfg",
                  CrLfText({"DOOR.SYS", "Springfield BBS", "Jane", "Sysop", "aliases.db",
                            "users.lst", "forbidden.lst", "@bbs.example.org", ""}));
  directory.Write("aliases.db", "");
  directory.Write("users.lst", "");
  directory.Write("forbidden.lst", "root\r\n");
  PseudoTerminal pty;
  QuoraxProcess door(pty, GetParam());
  std::string received;
  ASSERT_TRUE(ReceiveUntil(pty, received, "\x1b[6n"));
  pty.Type("\x1b[1;1R");
  ASSERT_TRUE(ReceiveUntil(pty, received, "to Continue"));
  pty.Type("\r");
  ASSERT_TRUE(ReceiveUntil(pty, received, "Your current email address is : "));
  EXPECT_TRUE(ReceiveUntil(pty, received, "john.smith@bbs.example.org"));
  ASSERT_TRUE(ReceiveUntil(pty, received, "QUIT to quit : "));
  pty.Type("JS\r");
  EXPECT_TRUE(ReceiveUntil(pty, received, "address is now : JS@bbs.example.org"));
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_EQ(CrLfLines(directory.Read("aliases.db")), (std::vector<std::string>{"JS john.smith"}));
  EXPECT_EQ(CrLfLines(directory.Read("users.lst")), (std::vector<std::string>{"john.smith JS"}));
  const std::string minutesLeft =
      CrLfLines(directory.Read("DOOR.SYS"))[testing::kDoorSysMinutesLine];
  EXPECT_TRUE(minutesLeft == "45" || minutesLeft == "44") << minutesLeft;  // a minute may pass
}

INSTANTIATE_TEST_SUITE_P(LineKinds, QuoraxProgram,
                         ::testing::Values(LineKind::kStandardIo, LineKind::kSerialDevice));

}  // namespace
}  // namespace quorax
