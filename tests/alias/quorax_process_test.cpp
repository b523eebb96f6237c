// The quorax program as a BBS runs it, on a pseudo-terminal line and the machine's clock: the
// caller's line either standard input and output (/FD) or the serial device of COM2.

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

INSTANTIATE_TEST_SUITE_P(LineKinds, QuoraxProgram,
                         ::testing::Values(LineKind::kStandardIo, LineKind::kSerialDevice));

}  // namespace
}  // namespace quorax::testing
