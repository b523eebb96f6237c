// The quorax program's own words to the sysop, end to end: --help and --version on standard
// output and nothing else, and what went wrong repeated on the sysop's terminal once the view
// has closed, never on the caller's line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "alias/program_information.h"
#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"
#include "tests/harness/temp_dir.h"

namespace quorax::testing {
namespace {

// Everything the program wrote to the terminal until it fell silent.
std::string AllReceived(const PseudoTerminal& pty) {
  return pty.Receive(1 << 20);
}

// The text as a terminal in its usual modes shows it: each line feed as CR LF.
std::string AsOnTheTerminal(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

bool HasTerminalType(const char* type) {
  return std::system(("infocmp " + std::string(type) + " >/dev/null 2>&1").c_str()) == 0;
}

class InformationAnswer : public ::testing::TestWithParam<const char*> {};

TEST_P(InformationAnswer, IsAllTheProgramWritesAndItLeavesNoFile) {
  TempDir directory;
  PseudoTerminal terminal;
  terminal.SetSize(80, 25);
  ChildProgram quorax(terminal.SlavePath(), {QUORAX_PROGRAM, GetParam()}, {{"TERM", "xterm"}},
                      true);
  const std::string received = AllReceived(terminal);
  EXPECT_EQ(quorax.ExitCode(), 0);
  EXPECT_EQ(received, AsOnTheTerminal(*InformationAsked({GetParam()})));
  EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

INSTANTIATE_TEST_SUITE_P(Words, InformationAnswer, ::testing::Values("--help", "--version"),
                         [](const auto& test) { return std::string(test.param + 2); });

TEST(LocalRun, WithoutTermEndsAtOnceNamingIt) {
  TempDir directory;
  PseudoTerminal terminal;
  terminal.SetSize(80, 25);
  ChildProgram quorax(terminal.SlavePath(),
                      {"/usr/bin/env", "-u", "TERM", QUORAX_PROGRAM, "quorax.cfg", "LOCAL"}, {},
                      true);
  const std::string received = AllReceived(terminal);
  EXPECT_NE(quorax.ExitCode(), 0);
  EXPECT_NE(received.find("quorax: a local run needs the sysop's terminal: TERM is not set"),
            std::string::npos)
      << received;
}

// A serial-line call started from the sysop's terminal: the failure screen is shown in the
// view, and its line follows on the terminal once the view is gone.
TEST(SysopTerminal, GetsTheFailureLineAfterTheView) {
  if (!HasTerminalType("xterm")) GTEST_SKIP() << "no xterm terminal description";
  TempDir directory;
  PseudoTerminal terminal;
  terminal.SetSize(80, 25);
  ChildProgram quorax(terminal.SlavePath(), {QUORAX_PROGRAM, "nowhere/quorax.cfg"},
                      {{"TERM", "xterm"}}, true);
  std::string received;
  ASSERT_TRUE(terminal.ReceiveUntil(received, "Aborting"));
  terminal.Type("x");  // ends the failure screen's wait
  const std::string line =
      "quorax: nowhere/quorax.cfg: No such file or directory (failure 76, Path not found)\r\n";
  EXPECT_TRUE(terminal.ReceiveUntil(received, line)) << received;
  EXPECT_EQ(quorax.ExitCode(), 1);
  // The view's last act gives the terminal its main screen back (rmcup) before the line.
  const std::size_t viewClosed = received.rfind("\x1b[?1049l");
  ASSERT_NE(viewClosed, std::string::npos);
  EXPECT_GT(received.find(line), viewClosed);
  EXPECT_TRUE(directory.Exists("WICKER.ERR"));
}

// In driver mode standard error is the caller's line as well; nothing of it goes there.
TEST(CallersLine, NeverGetsTheFailureLine) {
  TempDir directory;
  PseudoTerminal caller;
  ChildProgram quorax(caller.SlavePath(), {QUORAX_PROGRAM, "nowhere/quorax.cfg", "/FD"},
                      {{"TERM", "xterm"}}, true);
  EXPECT_EQ(quorax.ExitCode(), 1);
  EXPECT_EQ(AllReceived(caller).find("quorax:"), std::string::npos);
  EXPECT_TRUE(directory.Exists("WICKER.ERR"));
}

}  // namespace
}  // namespace quorax::testing
