// The quorax program as a BBS runs it, on a pseudo-terminal line and the machine's clock: the
// caller's line either standard input and output (/FD) or the serial device of COM2.

#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/door/bbs_call.h"
#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"
#include "tests/harness/temp_dir.h"

namespace quorax::testing {
namespace {

enum class LineKind { kStandardIo, kSerialDevice };

void PrintTo(LineKind kind, std::ostream* out) {
  *out << (kind == LineKind::kStandardIo ? "standard input and output" : "serial device");
}

// quorax started in the current directory, its line on the slave of `pty`.
ChildProgram StartQuorax(const PseudoTerminal& pty, LineKind kind) {
  if (kind == LineKind::kStandardIo) {
    return ChildProgram(pty.SlavePath(), {QUORAX_PROGRAM, "quorax.cfg", "/FD"});
  }
  return ChildProgram("/dev/null", {QUORAX_PROGRAM, "quorax.cfg"}, {{"COM2", pty.SlavePath()}});
}

class QuoraxProgram : public ::testing::TestWithParam<LineKind> {};

TEST_P(QuoraxProgram, ANewCallerCreatesAnAliasAndTheDropFileIsWrittenBack) {
  TempDir directory;
  directory.Write("DOOR.SYS", CrLfText(DoorSysLines()));
  directory.Write("quorax.cfg",
                  CrLfText({"DOOR.SYS", "Springfield BBS", "Jane", "Sysop", "aliases.db",
                            "users.lst", "forbidden.lst", "@bbs.example.org", ""}));
  directory.Write("aliases.db", "");
  directory.Write("users.lst", "");
  directory.Write("forbidden.lst", "root\r\n");
  PseudoTerminal pty;
  ChildProgram door = StartQuorax(pty, GetParam());
  std::string received;
  ASSERT_TRUE(pty.ReceiveUntil(received, "\x1b[6n"));
  pty.Type("\x1b[1;1R");
  ASSERT_TRUE(pty.ReceiveUntil(received, "to Continue"));
  pty.Type("\r");
  ASSERT_TRUE(pty.ReceiveUntil(received, "Your current email address is : "));
  EXPECT_TRUE(pty.ReceiveUntil(received, "john.smith@bbs.example.org"));
  ASSERT_TRUE(pty.ReceiveUntil(received, "QUIT to quit : "));
  pty.Type("JS\r");
  EXPECT_TRUE(pty.ReceiveUntil(received, "address is now : JS@bbs.example.org"));
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_EQ(CrLfLines(directory.Read("aliases.db")), (std::vector<std::string>{"JS john.smith"}));
  EXPECT_EQ(CrLfLines(directory.Read("users.lst")), (std::vector<std::string>{"john.smith JS"}));
  const std::string minutesLeft = CrLfLines(directory.Read("DOOR.SYS"))[kDoorSysMinutesLine];
  EXPECT_TRUE(minutesLeft == "45" || minutesLeft == "44") << minutesLeft;  // a minute may pass
}

// A system of its own in the current directory: DOOR.SYS, the configuration, empty alias
// files (the user list as given) and a forbidden list.
void WriteSystem(const TempDir& directory, const std::string& users = "") {
  directory.Write("DOOR.SYS", CrLfText(DoorSysLines()));
  directory.Write("quorax.cfg",
                  CrLfText({"DOOR.SYS", "Springfield BBS", "Jane", "Sysop", "aliases.db",
                            "users.lst", "forbidden.lst", "@bbs.example.org", ""}));
  directory.Write("aliases.db", "");
  directory.Write("users.lst", users);
  directory.Write("forbidden.lst", "root\r\n");
}

// Answers the terminal detection and the title screen, up to the alias prompt.
void ReachTheAliasPrompt(const PseudoTerminal& pty, std::string& received) {
  ASSERT_TRUE(pty.ReceiveUntil(received, "\x1b[6n"));
  pty.Type("\x1b[1;1R");
  ASSERT_TRUE(pty.ReceiveUntil(received, "to Continue"));
  pty.Type("\r");
  ASSERT_TRUE(pty.ReceiveUntil(received, "QUIT to quit : "));
}

// Ctrl-C or Ctrl-\ from a sysop's terminal, or kill(1): the call ends as on a hang-up.
class InterruptedProgram : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedProgram, EndsAtTheAliasPromptWritingBackAndRestoringTheLine) {
  TempDir directory;
  WriteSystem(directory);
  PseudoTerminal pty;
  const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  termios before{};
  tcgetattr(slave, &before);
  ChildProgram door = StartQuorax(pty, LineKind::kStandardIo);
  std::string received;
  ReachTheAliasPrompt(pty, received);
  kill(door.Id(), GetParam());
  EXPECT_EQ(door.ExitCode(), 0);
  const std::string minutesLeft = CrLfLines(directory.Read("DOOR.SYS"))[kDoorSysMinutesLine];
  EXPECT_TRUE(minutesLeft == "45" || minutesLeft == "44") << minutesLeft;
  EXPECT_EQ(directory.Read("users.lst"), "");
  EXPECT_FALSE(directory.Exists("WICKER.ERR"));
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_TRUE(SameSettings(before, after));
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedProgram, ::testing::Values(SIGINT, SIGQUIT));

// A file-size limit the user list has reached: the append fails (EFBIG, disk full) instead of
// the signal ending the door, and the fault path runs: neither line, the fault record, the
// drop file written back.
TEST(QuoraxProgramLimits, AFileSizeLimitAtTheUserListAppendTakesTheFaultPath) {
  TempDir directory;
  std::vector<std::string> users;
  for (int i = 0; i < 100; ++i)
    users.push_back("caller." + std::to_string(i) + " C" + std::to_string(i));
  WriteSystem(directory, CrLfText(users));
  PseudoTerminal pty;
  rlimit unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  const rlimit limit{static_cast<rlim_t>(CrLfText(users).size()), unlimited.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);  // inherited by the door, taken back at once
  ChildProgram door = StartQuorax(pty, LineKind::kStandardIo);
  setrlimit(RLIMIT_FSIZE, &unlimited);
  std::string received;
  ReachTheAliasPrompt(pty, received);
  pty.Type("JS\r");
  EXPECT_TRUE(pty.ReceiveUntil(received, "Due to a door malfunction"));
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_EQ(directory.Read("aliases.db"), "");
  EXPECT_EQ(CrLfLines(directory.Read("users.lst")), users);
  const std::vector<std::string> log = CrLfLines(directory.Read("Quorax.ERR"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[1].starts_with("Error number :  61 on ")) << log[1];
  EXPECT_TRUE(directory.Read("WICKER.ERR").starts_with("Wickerbay: ERROR #  61 "));
  const std::string minutesLeft = CrLfLines(directory.Read("DOOR.SYS"))[kDoorSysMinutesLine];
  EXPECT_TRUE(minutesLeft == "45" || minutesLeft == "44") << minutesLeft;
}

INSTANTIATE_TEST_SUITE_P(LineKinds, QuoraxProgram,
                         ::testing::Values(LineKind::kStandardIo, LineKind::kSerialDevice));

}  // namespace
}  // namespace quorax::testing
