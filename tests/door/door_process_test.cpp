// The door as a real process in driver mode: its line is standard input and output on a
// pseudo-terminal, its clock the machine's, its hang-up a real one.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "tests/door/bbs_call.h"
#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"
#include "tests/harness/served_view.h"
#include "tests/harness/temp_dir.h"

namespace quorax::testing {
namespace {

// The door program started by a BBS in driver mode, its standard input and output the slave
// of `pty`, in the current directory.
ChildProgram StartDoor(const PseudoTerminal& pty) {
  return ChildProgram(pty.SlavePath(), {QUORAX_DOOR_CALL_PROGRAM, "quorax.cfg", "/FD"});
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
  EXPECT_TRUE(pty.ReceiveUntil(received, "Name: "));
  pty.Type("Jx\x7fohn\r");
  EXPECT_TRUE(pty.ReceiveUntil(received, "More? "));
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
  ChildProgram door = StartDoor(pty);
  std::string received;
  AnswerTheFirstPrompt(pty, received);
  pty.CloseMaster();
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_TRUE(IsMinutesLeft(node.MinutesLeftWrittenBack())) << node.MinutesLeftWrittenBack();
}

// SIGHUP and SIGTERM from the BBS or the system, SIGINT and SIGQUIT from a sysop's keys or
// kill(1): each ends the call as a hang-up does.
class DoorProcessSignal : public ::testing::TestWithParam<int> {};

TEST_P(DoorProcessSignal, EndsTheWaitingDoorWhichWritesBackOnceAndRestoresItsLine) {
  NodeDirectory node;
  PseudoTerminal pty;
  const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  termios before{};
  tcgetattr(slave, &before);
  ChildProgram door = StartDoor(pty);
  std::string received;
  AnswerTheFirstPrompt(pty, received);
  kill(door.Id(), GetParam());
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_FALSE(node.directory.Exists("WICKER.ERR"));
  EXPECT_TRUE(IsMinutesLeft(node.MinutesLeftWrittenBack())) << node.MinutesLeftWrittenBack();
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_TRUE(SameSettings(before, after));
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(Signals, DoorProcessSignal,
                         ::testing::Values(SIGHUP, SIGTERM, SIGINT, SIGQUIT));

// A console that attaches from a large window of a terminal that clears cell by cell, drags
// the window's edge and then reads nothing: the caller is echoed all the same, and a hang-up
// ends the call with the drop file written back.
TEST(DoorProcess, AConsoleThatFloodsTheViewNeverHoldsUpTheCallOrItsHangUp) {
  if (std::system("infocmp screen >/dev/null 2>&1") != 0) GTEST_SKIP() << "no screen description";
  NodeDirectory node;
  PseudoTerminal pty;
  ChildProgram door = StartDoor(pty);
  std::string received;
  ASSERT_TRUE(pty.ReceiveUntil(received, "Name: "));
  ASSERT_TRUE(AppearsSoon("consoles/node1"));
  TestConsole console("consoles/node1");
  console.Send(ConsoleMessageKind::kAttach, EncodeAttachRequest({{80, 300}, "screen"}));
  std::string sizes;
  for (int drag = 0; drag < 15; ++drag) {
    sizes += FrameConsoleMessage(ConsoleMessageKind::kWindowSize,
                                 EncodeWindowSize({80 + drag, 300 - drag}));
  }
  console.SendBytes(sizes);
  pty.Type("Jo");
  EXPECT_TRUE(pty.ReceiveUntil(received, "Jo"));
  kill(door.Id(), SIGHUP);
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_TRUE(IsMinutesLeft(node.MinutesLeftWrittenBack())) << node.MinutesLeftWrittenBack();
}

}  // namespace
}  // namespace quorax::testing
