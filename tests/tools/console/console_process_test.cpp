// The door program in driver mode on a pseudo-terminal, its caller's line, with the sysop's
// console attached through quorax-console from a tmux pane, as a sysop on a Linux BBS works.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/door/bbs_call.h"
#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"
#include "tests/harness/served_view.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/tmux_pane.h"

namespace quorax::testing {
namespace {

// A node's directory with its DOOR.SYS and configuration, and the folder of console sockets.
struct Node {
  Node() {
    directory.Write("DOOR.SYS", CrLfText(DoorSysLines()));
    directory.Write("quorax.cfg", CrLfText({"DOOR.SYS", "Springfield BBS", "Jane", "Sysop"}));
  }

  std::string Consoles() const { return (directory.Path() / "consoles").string(); }
  std::string Socket() const { return Consoles() + "/node1"; }
  bool SocketExists() const {
    struct stat info {};
    return ::lstat(Socket().c_str(), &info) == 0;
  }
  std::vector<std::pair<std::string, std::string>> Environment() const {
    return {{"QUORAX_CONSOLE_DIR", Consoles()}};
  }
  std::string MinutesWrittenBack() const {
    const std::vector<std::string> lines = CrLfLines(directory.Read("DOOR.SYS"));
    return lines.size() > kDoorSysMinutesLine ? lines[kDoorSysMinutesLine] : "";
  }

  TempDir directory;
};

// How the BBS hands the door its caller.
enum class LineKind {
  kDriver,  // on standard input and output, with /FD
  kSerial,  // as COM2, with standard input and output on /dev/null: no terminal of its own
};

// The door started by a BBS, its caller on `caller`.
ChildProgram StartDoor(const Node& node, const PseudoTerminal& caller,
                       LineKind kind = LineKind::kDriver) {
  if (kind == LineKind::kDriver) {
    return ChildProgram(caller.SlavePath(), {QUORAX_DOOR_CALL_PROGRAM, "quorax.cfg", "/FD"},
                        node.Environment());
  }
  std::vector<std::pair<std::string, std::string>> environment = node.Environment();
  environment.emplace_back("COM2", caller.SlavePath());
  return ChildProgram("/dev/null", {QUORAX_DOOR_CALL_PROGRAM, "quorax.cfg"}, environment);
}

// The door has greeted its caller and offers its view.
void AwaitTheCall(const Node& node, const PseudoTerminal& caller, std::string& received) {
  ASSERT_TRUE(caller.ReceiveUntil(received, "Name: "));
  ASSERT_TRUE(AppearsSoon(node.Socket()));
}

bool CanRunTmux() {
  return CommandSucceeds("command -v tmux") && CommandSucceeds("infocmp tmux-256color");
}

// A sysop's tmux window with a shell, where quorax-console is started as a sysop would.
class SysopWindow {
 public:
  explicit SysopWindow(const Node& node)
      : pane_(node.directory,
              "env QUORAX_CONSOLE_DIR=" + node.Consoles() + " TERM=tmux-256color PS1=$ sh") {}

  bool Started() const { return pane_.Started(); }
  void Attach() const {
    pane_.SendKeys("-l '" + std::string(QUORAX_CONSOLE_PROGRAM) + " 1'");
    pane_.SendKeys("Enter");
  }
  void SendKeys(const std::string& keys) const { pane_.SendKeys(keys); }

  std::string MinutesLeftShown() const {
    const std::vector<std::string> rows = pane_.Rows();
    return rows.size() >= 25 && rows[24].size() >= 73 ? rows[24].substr(70, 3) : "";
  }
  bool Shows(const std::string& text) const {
    return Eventually([&] {
      for (const std::string& row : pane_.Rows()) {
        if (row.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }
  bool ShowsMinutesLeft(const std::string& minutes) const {
    return Eventually([&] { return MinutesLeftShown() == minutes; });
  }
  std::vector<std::string> Rows() const { return pane_.Rows(); }

 private:
  TmuxPane pane_;
};

// quorax-console run on a terminal of 80x25 that the test holds; what it says stays on it.
class ConsoleOnPty {
 public:
  explicit ConsoleOnPty(const Node& node) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(terminal_.Master(), TIOCSWINSZ, &size);
    program_ = std::make_unique<ChildProgram>(
        terminal_.SlavePath(),
        // What the console says goes to standard error, which is to show on its terminal too.
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" 1 2>&1", QUORAX_CONSOLE_PROGRAM},
        std::vector<std::pair<std::string, std::string>>{{"QUORAX_CONSOLE_DIR", node.Consoles()},
                                                         {"TERM", "xterm"}});
  }
  bool Says(const std::string& text) { return terminal_.ReceiveUntil(said_, text); }
  ChildProgram& Program() { return *program_; }

 private:
  PseudoTerminal terminal_;
  std::unique_ptr<ChildProgram> program_;
  std::string said_;
};

TEST(ConsoleProcess, TheAttachedSysopGivesTimeChatsDetachesAndDropsTheCaller) {
  if (!CanRunTmux()) GTEST_SKIP() << "no tmux with a tmux-256color description";
  Node node;
  PseudoTerminal caller;
  ChildProgram door = StartDoor(node, caller);
  std::string received;
  AwaitTheCall(node, caller, received);
  const SysopWindow sysop(node);
  ASSERT_TRUE(sysop.Started());
  sysop.Attach();
  ASSERT_TRUE(sysop.ShowsMinutesLeft(" 45")) << ::testing::PrintToString(sysop.Rows());
  EXPECT_TRUE(sysop.Shows("JOHN SMITH"));

  sysop.SendKeys("Up Up Up");
  EXPECT_TRUE(sysop.ShowsMinutesLeft(" 60")) << sysop.MinutesLeftShown();

  // One console at a time.
  ConsoleOnPty second(node);
  EXPECT_TRUE(second.Says("quorax-console: refused: node 1 already has a console attached."));
  EXPECT_EQ(second.Program().ExitCode(), 1);

  // Detached, the call goes on; attached again, the view is as it is now.
  sysop.SendKeys("C-]");
  EXPECT_TRUE(sysop.Shows("quorax-console: detached from node 1; the call goes on."));
  caller.Type("Jo");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Jo"));
  sysop.Attach();
  EXPECT_TRUE(sysop.ShowsMinutesLeft(" 60")) << sysop.MinutesLeftShown();
  EXPECT_TRUE(sysop.Shows("Name: Jo"));

  sysop.SendKeys("F10");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Sysop CHAT active at "));
  sysop.SendKeys("-l 'Hello caller'");
  sysop.SendKeys("Enter");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Hello caller\r\n"));
  caller.Type("Hi sysop\r");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Hi sysop\r\n"));
  EXPECT_TRUE(sysop.Shows("Hi sysop"));
  sysop.SendKeys("Escape");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Sysop CHAT ended at "));
  EXPECT_TRUE(caller.ReceiveUntil(received, "Continue"));
  caller.Type("\r");

  sysop.SendKeys("F8");
  EXPECT_TRUE(caller.ReceiveUntil(received, "reloads."));
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_TRUE(sysop.Shows(
      "quorax-console: the door on node 1 has ended: the sysop dropped the caller (F8)."));
  // The 15 minutes given, and a minute of the clock that may have begun during the chat.
  const std::string written = node.MinutesWrittenBack();
  EXPECT_TRUE(written == "59" || written == "60" || written == "61") << written;
  EXPECT_FALSE(node.SocketExists());
}

TEST(ConsoleProcess, AConsoleKilledOrStalledLeavesTheCallGoingOn) {
  Node node;
  PseudoTerminal caller;
  ChildProgram door = StartDoor(node, caller);
  std::string received;
  AwaitTheCall(node, caller, received);
  {
    ConsoleOnPty killed(node);
    ASSERT_TRUE(killed.Says("HOME=Help"));
    kill(killed.Program().Id(), SIGKILL);
    EXPECT_EQ(killed.Program().ExitCode(), 1000 + SIGKILL);
  }
  TestConsole stalled(node.Socket());
  stalled.Attach();
  // The caller answers and is greeted while the console reads nothing of what the view draws.
  caller.Type("John\r");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Hello, John!"));
  for (int line = 0; line < 20; ++line) caller.Type("a line of text to echo ");
  EXPECT_TRUE(caller.ReceiveUntil(received, std::string(1, 'o') + " "));
  caller.CloseMaster();
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_FALSE(node.SocketExists());
}

TEST(ConsoleProcess, ASocketLeftByAKilledDoorIsReplaced) {
  Node node;
  {
    PseudoTerminal caller;
    ChildProgram killed = StartDoor(node, caller);
    std::string received;
    AwaitTheCall(node, caller, received);
    kill(killed.Id(), SIGKILL);
    EXPECT_EQ(killed.ExitCode(), 1000 + SIGKILL);
  }
  ASSERT_TRUE(node.SocketExists());
  PseudoTerminal caller;
  ChildProgram door = StartDoor(node, caller);
  std::string received;
  ASSERT_TRUE(caller.ReceiveUntil(received, "Name: "));
  TestConsole console(node.Socket());
  console.Attach();
  EXPECT_TRUE(console.ViewShows("HOME=Help"));
}

// One way a door ends, brought about once the door is waiting for its caller.
struct DoorEndCase {
  const char* name;
  LineKind line;
  std::function<void(PseudoTerminal&, ChildProgram&, const Node&)> end;
  int exitCode;
};

void PrintTo(const DoorEndCase& c, std::ostream* out) {
  *out << c.name;
}

class SocketAfterTheEndTest : public ::testing::TestWithParam<DoorEndCase> {};

TEST_P(SocketAfterTheEndTest, IsGone) {
  const DoorEndCase& c = GetParam();
  Node node;
  PseudoTerminal caller;
  ChildProgram door = StartDoor(node, caller, c.line);
  ASSERT_TRUE(AppearsSoon(node.Socket()));
  c.end(caller, door, node);
  EXPECT_EQ(door.ExitCode(), c.exitCode);
  EXPECT_FALSE(node.SocketExists());
}

void WaitForName(PseudoTerminal& caller) {
  std::string received;
  ASSERT_TRUE(caller.ReceiveUntil(received, "Name: "));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SocketAfterTheEndTest,
    ::testing::Values(DoorEndCase{"CallerHangsUp", LineKind::kDriver,
                                  [](PseudoTerminal& caller, ChildProgram&, const Node&) {
                                    WaitForName(caller);
                                    caller.CloseMaster();
                                  },
                                  0},
                      DoorEndCase{"Sigterm", LineKind::kDriver,
                                  [](PseudoTerminal& caller, ChildProgram& door, const Node&) {
                                    WaitForName(caller);
                                    kill(door.Id(), SIGTERM);
                                  },
                                  0},
                      DoorEndCase{"Sighup", LineKind::kDriver,
                                  [](PseudoTerminal& caller, ChildProgram& door, const Node&) {
                                    WaitForName(caller);
                                    kill(door.Id(), SIGHUP);
                                  },
                                  0},
                      DoorEndCase{"SysopsF8", LineKind::kDriver,
                                  [](PseudoTerminal& caller, ChildProgram&, const Node& node) {
                                    WaitForName(caller);
                                    TestConsole console(node.Socket());
                                    console.Attach();
                                    ASSERT_TRUE(console.ViewShows("HOME=Help"));
                                    console.Send(ConsoleMessageKind::kKeys, "\x1b[19~");
                                    console.ClosedByDoor();
                                  },
                                  0},
                      DoorEndCase{"Crash", LineKind::kDriver,
                                  [](PseudoTerminal& caller, ChildProgram& door, const Node&) {
                                    WaitForName(caller);
                                    kill(door.Id(), SIGABRT);
                                  },
                                  1000 + SIGABRT},
                      DoorEndCase{"SerialCallWithoutTerminalHangsUp", LineKind::kSerial,
                                  [](PseudoTerminal& caller, ChildProgram&, const Node&) {
                                    WaitForName(caller);
                                    caller.CloseMaster();
                                  },
                                  0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ConsoleProcess, F5RunsTheShellOnTheConsolesTerminalNeverOnTheCallersLine) {
  Node node;
  PseudoTerminal caller;
  std::vector<std::pair<std::string, std::string>> environment = node.Environment();
  environment.emplace_back("SHELL", "/bin/sh");
  ChildProgram door(caller.SlavePath(), {QUORAX_DOOR_CALL_PROGRAM, "quorax.cfg", "/FD"},
                    environment);
  std::string received;
  AwaitTheCall(node, caller, received);
  TestConsole console(node.Socket());
  console.Attach();
  ASSERT_TRUE(console.ViewShows("HOME=Help"));
  console.Send(ConsoleMessageKind::kKeys, "\x1b[15~");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Sysop has exited to DOS ..."));
  console.Send(ConsoleMessageKind::kKeys, "echo SHELL-$((6*7)); exit\r");
  EXPECT_TRUE(console.ViewShows("SHELL-42"));
  EXPECT_TRUE(caller.ReceiveUntil(received, "I'm back. Thanks for waiting!"));
  EXPECT_TRUE(console.ViewShows("Continue"));
  EXPECT_EQ(received.find("SHELL-42"), std::string::npos);
  caller.CloseMaster();
  EXPECT_EQ(door.ExitCode(), 0);
}

TEST(ConsoleProcess, AStartUpThatFailsAfterTheOfferShowsItOnTheConsoleAndLeavesNoSocket) {
  Node node;
  std::vector<std::pair<std::string, std::string>> environment = node.Environment();
  environment.emplace_back("COM2", node.Consoles() + "-no-such-device");
  ChildProgram door("/dev/null", {QUORAX_DOOR_CALL_PROGRAM, "quorax.cfg"}, environment);
  ASSERT_TRUE(AppearsSoon(node.Socket()));
  TestConsole console(node.Socket());
  console.Attach();
  EXPECT_TRUE(console.ViewShows("Cannot open the serial port COM2"));
  // The BBS gives up on the door while it shows why.
  kill(door.Id(), SIGTERM);
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_FALSE(node.SocketExists());
}

}  // namespace
}  // namespace quorax::testing
