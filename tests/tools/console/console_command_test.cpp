#include "tools/console/console_command.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"
#include "tests/harness/served_view.h"
#include "tests/harness/temp_dir.h"

namespace quorax::testing {
namespace {

struct CommandRun {
  int exitCode;
  std::string out;
  std::string errors;
};

CommandRun RunCommand(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream errors;
  const int exitCode = RunConsoleCommand(arguments, out, errors);
  return {exitCode, out.str(), errors.str()};
}

class ConsoleCommandTest : public ::testing::Test {
 protected:
  ConsoleCommandTest() { ::setenv("QUORAX_CONSOLE_DIR", Folder().c_str(), 1); }
  ~ConsoleCommandTest() override { ::unsetenv("QUORAX_CONSOLE_DIR"); }

  std::string Folder() const { return directory.Path().string(); }
  std::string SocketOf(int node) const { return Folder() + "/node" + std::to_string(node); }

  TempDir directory;
};

TEST_F(ConsoleCommandTest, TheListingShowsEveryRunningDoorsCallInNodeOrder) {
  ServedView second({.socketPath = SocketOf(12), .node = 12, .summary = {0, 1000, "MARY LEE"}});
  ServedView first({.socketPath = SocketOf(3), .node = 3, .summary = {0, 45, "J\x8eRGEN"}});
  ASSERT_TRUE(first.Ready() && second.Ready());
  const CommandRun run = RunCommand({});
  EXPECT_EQ(run.exitCode, kConsoleDone) << run.errors;
  EXPECT_EQ(run.out,
            "Node  Caller                        Minutes left\n"
            "   3  J\xc3\x84RGEN                                  45\n"
            "  12  MARY LEE                              1000\n");
  EXPECT_EQ(RunCommand({Folder()}).out, run.out);
}

TEST_F(ConsoleCommandTest, TheListingLeavesOutASocketNobodyAnswers) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, SocketOf(4).c_str());
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(socket);
  const CommandRun run = RunCommand({});
  EXPECT_EQ(run.exitCode, kConsoleRefused);
  EXPECT_EQ(run.errors, "quorax-console: no door is running (no console socket answers in " +
                            Folder() + ").\n");
}

TEST_F(ConsoleCommandTest, TwoArgumentsAreAUsageError) {
  const CommandRun run = RunCommand({"1", "2"});
  EXPECT_EQ(run.exitCode, kConsoleUsage);
  EXPECT_TRUE(run.errors.starts_with("usage: quorax-console [NODE | SOCKET | FOLDER]\n"));
  EXPECT_EQ(RunCommand({"--help"}).exitCode, kConsoleDone);
}

TEST(ConsoleInformation, HelpAndVersionGoToStandardOutputWithExitZero) {
  const CommandRun help = RunCommand({"--help"});
  EXPECT_EQ(help.exitCode, kConsoleDone);
  EXPECT_TRUE(help.out.starts_with("usage: quorax-console [NODE | SOCKET | FOLDER]\n"));
  EXPECT_EQ(help.errors, "");
  const CommandRun version = RunCommand({"--version"});
  EXPECT_EQ(version.exitCode, kConsoleDone);
  EXPECT_EQ(version.out, "quorax-console 1.01\n");
}

// Root's own folder holds no door; the doors a BBS runs as its own user are named.
TEST(ConsoleInformation, RootFindingNoDoorIsToldWhereOtherUsersDoorsAre) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  ::unsetenv("QUORAX_CONSOLE_DIR");
  const std::string folder = "/tmp/quorax-64321";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chown(folder.c_str(), 64321, 64321), 0);
  const CommandRun run = RunCommand({});
  ::rmdir(folder.c_str());
  EXPECT_EQ(run.exitCode, kConsoleRefused);
  EXPECT_NE(run.errors.find("quorax-console: doors run by another user keep their sockets in "
                            "/tmp/quorax-UID"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find(folder), std::string::npos) << run.errors;
}

// Runs the command in a child whose terminal is a fresh pseudo-terminal of `rows` x `columns`;
// the child's exit code is the command's, and what it said is left in `said`.
int RunOnTerminal(const std::vector<std::string>& arguments, int rows, int columns,
                  std::string& said) {
  PseudoTerminal terminal;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(terminal.Master(), TIOCSWINSZ, &size);
  const int result = RunInChild([&] {
    PutOnStandardIo(terminal.SlavePath());
    std::ostringstream ignored;
    std::ostringstream errors;
    const int exitCode = RunConsoleCommand(arguments, ignored, errors);
    const std::string text = errors.str();
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) return 99;
    return exitCode;
  });
  said = terminal.Receive(4096);
  return result;
}

struct AttachProblemCase {
  const char* name;
  int rows;
  int columns;
  std::string argument;
  std::string said;
};

void PrintTo(const AttachProblemCase& c, std::ostream* out) {
  *out << c.name;
}

class AttachProblemTest : public ConsoleCommandTest,
                          public ::testing::WithParamInterface<AttachProblemCase> {};

TEST_P(AttachProblemTest, IsToldInOneLine) {
  const AttachProblemCase& c = GetParam();
  std::string said;
  EXPECT_EQ(RunOnTerminal({c.argument}, c.rows, c.columns, said), kConsoleRefused);
  EXPECT_EQ(said, "quorax-console: " + c.said + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Problems, AttachProblemTest,
    ::testing::Values(
        AttachProblemCase{"TerminalTooSmall", 24, 80, "1",
                          "the terminal is 80x24; the door's view needs at least 80x25."},
        AttachProblemCase{"TerminalTooNarrow", 50, 79, "1",
                          "the terminal is 79x50; the door's view needs at least 80x25."},
        AttachProblemCase{"NoDoor", 25, 80, "/nowhere/node7",
                          "no door is running on node 7 (no socket at /nowhere/node7)."},
        AttachProblemCase{"NoNodeName", 25, 80, "/nowhere/console",
                          "no door is running on /nowhere/console (no socket at "
                          "/nowhere/console)."}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleCommandTest, ASocketLeftByAKilledDoorIsNamedSo) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, SocketOf(2).c_str());
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(socket);
  std::string said;
  EXPECT_EQ(RunOnTerminal({"2"}, 25, 80, said), kConsoleRefused);
  EXPECT_EQ(said, "quorax-console: no door answers on node 2 (" + SocketOf(2) +
                      " was left by a door that ended).\r\n");
}

TEST_F(ConsoleCommandTest, ASecondConsoleIsToldTheNodeIsTaken) {
  ServedView door({.socketPath = SocketOf(1)});
  ASSERT_TRUE(door.Ready());
  TestConsole first(SocketOf(1));
  first.Attach();
  ASSERT_TRUE(first.ViewShows("VIEW READY"));
  std::string said;
  EXPECT_EQ(RunOnTerminal({"1"}, 25, 80, said), kConsoleRefused);
  EXPECT_EQ(said, "quorax-console: refused: node 1 already has a console attached.\r\n");
}

}  // namespace
}  // namespace quorax::testing
