#include "platform/view/curses_terminal.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_dos.h"
#include "platform/process/hangup_signals.h"
#include "platform/view/local_console.h"
#include "terminal/key_codes.h"
#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"

namespace quorax {
namespace {

using testing::PseudoTerminal;
using testing::PutOnStandardIo;
using testing::RunInChild;

// The child's result when the machine has no terminal description curses can use.
constexpr int kNoCurses = 77;

// Runs `check` in a child whose standard input and output are the slave of a fresh
// pseudo-terminal of type `type` and 80x25 cells, as a sysop's terminal window would be.
int OnPseudoTerminal(const char* type, const std::function<int(PseudoTerminal&)>& check) {
  return RunInChild([&] {
    PseudoTerminal pty;
    pty.SetSize(80, 25);
    PutOnStandardIo(pty.SlavePath());
    setenv("TERM", type, 1);
    return check(pty);
  });
}

// The same with curses driving the terminal as a terminal of type `term`, an xterm by default.
int OnCursesTerminal(const std::function<int(PseudoTerminal&, CursesTerminal&)>& check,
                     const char* term = "xterm") {
  return OnPseudoTerminal(term, [&](PseudoTerminal& pty) {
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

// A terminal window smaller than the view shows what size it needs instead of a view cut short
// without its status line; made large enough, it shows the view again.
TEST(SysopView, ATerminalTooSmallShowsTheSizeItNeedsUntilItIsMadeLarger) {
  ExpectPassed(OnCursesTerminal([](PseudoTerminal& pty, CursesTerminal& terminal) {
    pty.SetSize(80, 24);
    raise(SIGWINCH);
    terminal.KeyWaiting();
    Drawn(pty);
    ScreenBuffer screen;
    screen.MoveCursor(25, 1);
    for (const char c : std::string_view("STATUS LINE")) screen.PutGlyph(static_cast<uint8_t>(c));
    terminal.Show(screen);
    const std::string small = Drawn(pty);
    if (small.find("needs a terminal of 80x25; this one is 80x24") == std::string::npos) return 1;
    if (small.find("STATUS LINE") != std::string::npos) return 2;
    pty.SetSize(100, 30);
    raise(SIGWINCH);
    terminal.KeyWaiting();
    return Drawn(pty).find("STATUS LINE") != std::string::npos ? 0 : 3;
  }));
}

struct TerminalProblemCase {
  const char* name;
  const char* type;  // null: TERM unset
  const char* problem;
};

void PrintTo(const TerminalProblemCase& c, std::ostream* out) {
  *out << c.name;
}

class SysopViewProblemTest : public ::testing::TestWithParam<TerminalProblemCase> {};

TEST_P(SysopViewProblemTest, NamesTermWhenTheTerminalCannotBeUsed) {
  const TerminalProblemCase& c = GetParam();
  EXPECT_EQ(OnPseudoTerminal("xterm",
                             [&](PseudoTerminal&) {
                               if (c.type == nullptr) {
                                 unsetenv("TERM");
                               } else {
                                 setenv("TERM", c.type, 1);
                               }
                               std::string whyNot;
                               if (CursesTerminal::Open(whyNot)) return 1;
                               return whyNot.find(c.problem) != std::string::npos ? 0 : 2;
                             }),
            0);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, SysopViewProblemTest,
    ::testing::Values(TerminalProblemCase{"Unset", nullptr, "TERM is not set"},
                      TerminalProblemCase{"Unknown", "no-such-terminal-type",
                                          "TERM=no-such-terminal-type names a terminal type"},
                      TerminalProblemCase{"Dumb", "dumb",
                                          "TERM=dumb names a terminal that cannot"}),
    [](const auto& test) { return std::string(test.param.name); });

struct HeadlessViewCase {
  const char* name;
  const char* type;
  bool lineIsStandardIo;
};

void PrintTo(const HeadlessViewCase& c, std::ostream* out) {
  *out << c.name;
}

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

INSTANTIATE_TEST_SUITE_P(Signals, CursesCrashTest, ::testing::Values(SIGABRT, SIGSEGV, SIGBUS));

TEST(CursesTerminal, DeliversTypedKeysAsPcKeyStrings) {
  ExpectPassed(OnCursesTerminal([](PseudoTerminal& pty, CursesTerminal& terminal) {
    pty.Type("a\x1bx");
    if (!testing::WaitReadable(terminal.PollDescriptor())) return 1;
    if (!terminal.KeyWaiting() || terminal.ReadKey() != "a") return 2;
    if (terminal.ReadKey() != std::string("\0\x2D", 2)) return 3;
    return terminal.KeyWaiting() ? 4 : 0;
  }));
}

// Every key the terminal has delivered once `bytes` were typed, read after a pause long enough
// for curses to tell a lone Esc from a sequence.
std::vector<std::string> KeysOfTyped(PseudoTerminal& pty, CursesTerminal& terminal,
                                     std::string_view bytes) {
  pty.Type(bytes);
  std::vector<std::string> keys;
  if (!testing::WaitReadable(terminal.PollDescriptor())) return keys;
  usleep(100'000);
  for (std::string key = terminal.ReadKey(); !key.empty(); key = terminal.ReadKey()) {
    keys.push_back(key);
  }
  return keys;
}

std::string Extended(uint8_t scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

struct SysopKeysCase {
  const char* term;
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

void PrintTo(const SysopKeysCase& keys, std::ostream* out) {
  *out << keys.term << " " << keys.name;
}

class SysopKeysOnTerminalTest : public ::testing::TestWithParam<SysopKeysCase> {};

// The bytes tmux sends into a pane for the sysop's keys (with the keypad in application mode,
// as curses sets it, and without), under the two TERM values a tmux pane is given.
TEST_P(SysopKeysOnTerminalTest, ArriveAsPcKeyStrings) {
  const SysopKeysCase& keys = GetParam();
  const int result = OnCursesTerminal(
      [&](PseudoTerminal& pty, CursesTerminal& terminal) {
        return KeysOfTyped(pty, terminal, keys.bytes) == keys.keys ? 0 : 1;
      },
      keys.term);
  if (result == kNoCurses) GTEST_SKIP() << "no " << keys.term << " terminal description";
  EXPECT_EQ(result, 0);
}

std::vector<SysopKeysCase> SysopKeysCases() {
  using namespace scan_code;
  const std::vector<std::string> functionKeys{
      Extended(0x3B), Extended(0x3C), Extended(kF3), Extended(kF4), Extended(kF5),
      Extended(kF6),  Extended(kF7),  Extended(kF8), Extended(kF9), Extended(kF10)};
  const std::vector<std::string> cursorKeys{Extended(kUp), Extended(kDown), Extended(kRight),
                                            Extended(kLeft), Extended(kHome)};
  std::vector<SysopKeysCase> cases;
  for (const char* term : {"tmux-256color", "xterm-256color"}) {
    cases.push_back({term, "F1ToF10",
                     "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
                     functionKeys});
    cases.push_back({term, "ApplicationCursorKeys", "\x1bOA\x1bOB\x1bOC\x1bOD\x1b[1~", cursorKeys});
    cases.push_back({term, "NormalCursorKeys", "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[1~", cursorKeys});
    cases.push_back({term, "AltXAndAltN", "\x1bx\x1bn", {Extended(kAltX), Extended(kAltN)}});
  }
  return cases;
}

std::string SysopKeysCaseName(const ::testing::TestParamInfo<SysopKeysCase>& info) {
  std::string name = std::string(info.param.term) + "_" + info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(TmuxPanes, SysopKeysOnTerminalTest, ::testing::ValuesIn(SysopKeysCases()),
                         SysopKeysCaseName);

// Ctrl-C typed on the sysop's own terminal, its controlling terminal, is a key like any other:
// the sysop drops a caller with F8, never by killing the door.
TEST(CursesTerminal, ControlCIsAKeyAndNoSignal) {
  ExpectPassed(OnCursesTerminal([](PseudoTerminal& pty, CursesTerminal& terminal) {
    // As the door holds them from start-up on: the hang-up at the end of the test is no death.
    InstallHangupSignals();
    if (setsid() < 0 || ioctl(STDIN_FILENO, TIOCSCTTY, 0) != 0) return 1;
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    if ((modes.c_lflag & ISIG) != 0) return 2;
    if (KeysOfTyped(pty, terminal, "\x03\x1a\x1c") !=
        std::vector<std::string>{"\x03", "\x1a", "\x1c"}) {
      return 3;
    }
    return 0;
  }));
}

}  // namespace
}  // namespace quorax
