#include "platform/curses_terminal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "platform/hangup_signals.h"
#include "platform/local_console.h"
#include "platform/posix_dos.h"
#include "tests/platform/serial_pty.h"

namespace quorax {
namespace {

using testing::PseudoTerminal;
using testing::RunInChild;

// The child's result when the machine has no terminal description curses can use.
constexpr int kNoCurses = 77;

// Runs `check` in a child whose standard input and output are the slave of a fresh
// pseudo-terminal of type `type`, as a sysop's terminal window would be.
int OnPseudoTerminal(const char* type, const std::function<int(PseudoTerminal&)>& check) {
  return RunInChild([&] {
    PseudoTerminal pty;
    const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    setenv("TERM", type, 1);
    return check(pty);
  });
}

// The same with curses driving the terminal as an xterm.
int OnCursesTerminal(const std::function<int(PseudoTerminal&, CursesTerminal&)>& check) {
  return OnPseudoTerminal("xterm", [&](PseudoTerminal& pty) {
    const std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Open();
    if (!terminal) return kNoCurses;
    return check(pty, *terminal);
  });
}

void ExpectPassed(int result) {
  if (result == kNoCurses) GTEST_SKIP() << "no xterm terminal description";
  EXPECT_EQ(result, 0);
}

TEST(CursesTerminal, SigtermInstalledBeforeTheViewStaysACarrierLossSignal) {
  ExpectPassed(OnPseudoTerminal("xterm", [](PseudoTerminal&) {
    // Curses would take an unhandled SIGTERM for itself and end the program on it, before the
    // door could write its drop file back.
    InstallHangupSignals();
    const std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Open();
    if (!terminal) return kNoCurses;
    raise(SIGTERM);
    return HangupSignalled() ? 0 : 2;
  }));
}

TEST(CursesTerminal, OpeningTheViewLeavesTheHangupSignalsToStartUp) {
  ExpectPassed(OnCursesTerminal([](PseudoTerminal&, CursesTerminal&) {
    struct sigaction hangup {};
    sigaction(SIGHUP, nullptr, &hangup);
    return hangup.sa_handler == SIG_DFL ? 0 : 1;
  }));
}

TEST(CursesTerminal, ATerminalThatCannotPlaceTextGivesNoView) {
  EXPECT_EQ(OnPseudoTerminal(
                "dumb", [](PseudoTerminal&) { return CursesTerminal::Open() == nullptr ? 0 : 1; }),
            0);
}

// What the caller's end of the pseudo-terminal shows, as far as it has arrived.
std::string Drawn(const PseudoTerminal& pty) {
  std::string drawn;
  char piece[4096];
  while (testing::WaitReadable(pty.Master(), std::chrono::milliseconds(100))) {
    const ssize_t got = read(pty.Master(), piece, sizeof piece);
    if (got <= 0) break;
    drawn.append(piece, static_cast<std::size_t>(got));
  }
  return drawn;
}

TEST(SysopView, ShowsTheConsoleAsItIsWhenOpened) {
  ExpectPassed(OnPseudoTerminal("xterm", [](PseudoTerminal& pty) {
    LocalConsole console;
    console.PutText(3, 5, "WRITTEN BEFORE", 0x07);
    PosixDos dos(0, nullptr);
    dos.OpenSysopView(console, false);
    if (console.Terminal().PollDescriptor() != STDIN_FILENO) return kNoCurses;
    return Drawn(pty).find("WRITTEN BEFORE") != std::string::npos ? 0 : 1;
  }));
}

struct HeadlessViewCase {
  const char* name;
  const char* type;
  bool lineIsStandardIo;
};

class SysopViewHeadlessTest : public ::testing::TestWithParam<HeadlessViewCase> {};

TEST_P(SysopViewHeadlessTest, KeepsTheConsoleHeadlessAndTheTerminalUntouched) {
  const HeadlessViewCase& c = GetParam();
  EXPECT_EQ(OnPseudoTerminal(c.type,
                             [&](PseudoTerminal& pty) {
                               LocalConsole console;
                               console.PutText(1, 1, "HIDDEN", 0x07);
                               PosixDos dos(0, nullptr);
                               dos.OpenSysopView(console, c.lineIsStandardIo);
                               if (console.Terminal().PollDescriptor() != -1) return 1;
                               return Drawn(pty).find("HIDDEN") == std::string::npos ? 0 : 2;
                             }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, SysopViewHeadlessTest,
                         ::testing::Values(HeadlessViewCase{"LineOnStandardIo", "xterm", true},
                                           HeadlessViewCase{"DumbTerminal", "dumb", false},
                                           HeadlessViewCase{"UnknownTerminal",
                                                            "no-such-terminal-type", false}),
                         [](const auto& test) { return std::string(test.param.name); });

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
