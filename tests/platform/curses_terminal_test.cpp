#include "platform/curses_terminal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>

#include <csignal>
#include <cstdlib>
#include <functional>

#include "platform/hangup_signals.h"
#include "tests/platform/serial_pty.h"

namespace quorax {
namespace {

using testing::PseudoTerminal;
using testing::RunInChild;

// The child's result when the machine has no terminal description curses can use.
constexpr int kNoCurses = 77;

// Runs `check` in a child whose standard input and output are the slave of a fresh
// pseudo-terminal that curses drives as an xterm, as a sysop's terminal window would be.
int OnCursesTerminal(const std::function<int(PseudoTerminal&, CursesTerminal&)>& check) {
  return RunInChild([&] {
    PseudoTerminal pty;
    const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    setenv("TERM", "xterm", 1);
    // As in a program that has not installed its own handlers yet.
    std::signal(SIGTERM, SIG_DFL);
    const std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Open();
    if (!terminal) return kNoCurses;
    return check(pty, *terminal);
  });
}

void ExpectPassed(int result) {
  if (result == kNoCurses) GTEST_SKIP() << "no xterm terminal description";
  EXPECT_EQ(result, 0);
}

TEST(CursesTerminal, SigtermStaysACarrierLossSignal) {
  ExpectPassed(OnCursesTerminal([](PseudoTerminal&, CursesTerminal&) {
    // Curses would take an unhandled SIGTERM for itself and end the program on it, before the
    // door could write its drop file back.
    raise(SIGTERM);
    return HangupSignalled() ? 0 : 2;
  }));
}

TEST(CursesTerminal, AHungUpTerminalNoLongerEndsWaits) {
  ExpectPassed(OnCursesTerminal([](PseudoTerminal& pty, CursesTerminal& terminal) {
    pty.CloseMaster();
    if (terminal.KeyWaiting() || !terminal.ReadKey().empty()) return 1;
    // A wait polls only the descriptors its sources name.
    return terminal.PollDescriptor() == -1 ? 0 : 2;
  }));
}

class CursesCrashTest : public ::testing::TestWithParam<int> {};

TEST_P(CursesCrashTest, ACrashSignalGivesTheTerminalBackBeforeTheProgramDies) {
  PseudoTerminal pty;
  const int observer = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  termios original{};
  tcgetattr(observer, &original);
  const int signal = GetParam();
  const int result = RunInChild([&] {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(observer, STDIN_FILENO);
    dup2(observer, STDOUT_FILENO);
    setenv("TERM", "xterm", 1);
    const std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Open();
    if (!terminal) return kNoCurses;
    raise(signal);
    return 0;
  });
  termios after{};
  tcgetattr(observer, &after);
  close(observer);
  if (result == kNoCurses) GTEST_SKIP() << "no xterm terminal description";
  EXPECT_EQ(result, 1000 + signal);
  EXPECT_TRUE(testing::SameSettings(after, original));
}

INSTANTIATE_TEST_SUITE_P(Signals, CursesCrashTest, ::testing::Values(SIGABRT, SIGQUIT, SIGBUS));

TEST(CursesTerminal, DeliversTypedKeysAsPcKeyStrings) {
  ExpectPassed(OnCursesTerminal([](PseudoTerminal& pty, CursesTerminal& terminal) {
    pty.Type("a\x1bx");
    if (!testing::WaitReadable(terminal.PollDescriptor())) return 1;
    if (!terminal.KeyWaiting() || terminal.ReadKey() != "a") return 2;
    if (terminal.ReadKey() != std::string("\0\x2D", 2)) return 3;
    return terminal.KeyWaiting() ? 4 : 0;
  }));
}

}  // namespace
}  // namespace quorax
