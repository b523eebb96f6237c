#include "tools/console/console_command.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/view/console_folder.h"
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

// The user a test's fake server runs as when the test runs as root.
constexpr uid_t kOtherUser = 65534;

// A server that poses as a door: in a child process it listens at `socket`, as another user
// when asked, sends `answer` to the first console that connects and counts the bytes that
// console sends until it goes.
struct FakeServerSettings {
  std::string socket;
  std::optional<uid_t> user;
  // The server makes the socket's folder itself, as its user, open to all, as a neighbour who
  // comes first would; else the socket is made in the test's own folder before the server
  // takes the other user's credentials and listens.
  bool makesFolder = false;
  std::string answer;
};

class FakeServer {
 public:
  explicit FakeServer(const FakeServerSettings& settings) {
    if (::pipe(ready_) != 0 || ::pipe(count_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::alarm(15);
      ::_exit(Serve(settings));
    }
    ::close(ready_[1]);
    ::close(count_[1]);
  }
  ~FakeServer() {
    ::close(ready_[0]);
    ::close(count_[0]);
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  bool Ready() const { return ReadWithin(ready_[0]).has_value(); }
  // What the console sent before it went; nothing when the server did not tell.
  std::optional<long> BytesReceived() const { return ReadWithin(count_[0]); }

 private:
  static std::optional<long> ReadWithin(int descriptor) {
    pollfd entry{descriptor, POLLIN, 0};
    long value = 0;
    if (::poll(&entry, 1, 10000) != 1 || ::read(descriptor, &value, sizeof value) != sizeof value) {
      return std::nullopt;
    }
    return value;
  }

  static bool TakeUser(uid_t user) { return ::setgid(user) == 0 && ::setuid(user) == 0; }

  int Serve(const FakeServerSettings& settings) const {
    const std::string folder = settings.socket.substr(0, settings.socket.rfind('/'));
    if (settings.makesFolder && (!TakeUser(*settings.user) || ::mkdir(folder.c_str(), 0700) != 0 ||
                                 ::chmod(folder.c_str(), 0777) != 0)) {
      return 1;
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, settings.socket.c_str());
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(settings.socket.c_str(), 0777) != 0) {
      return 2;
    }
    // The credentials a console sees are those of the moment the socket began to listen.
    if (!settings.makesFolder && settings.user && !TakeUser(*settings.user)) return 3;
    if (::listen(listener, 1) != 0) return 4;
    long ready = 1;
    if (::write(ready_[1], &ready, sizeof ready) != sizeof ready) return 5;
    const int console = ::accept(listener, nullptr, nullptr);
    if (console < 0) return 6;
    // A console that refuses may have gone already.
    if (!settings.answer.empty())
      ::send(console, settings.answer.data(), settings.answer.size(), MSG_NOSIGNAL);
    long received = 0;
    std::array<char, 512> chunk{};
    for (ssize_t got = 0; (got = ::recv(console, chunk.data(), chunk.size(), 0)) > 0;) {
      received += got;
    }
    return ::write(count_[1], &received, sizeof received) == sizeof received ? 0 : 7;
  }

  int ready_[2] = {-1, -1};
  int count_[2] = {-1, -1};
  pid_t child_ = -1;
};

struct PosingServerCase {
  const char* name;
  bool makesFolder;
  // What follows "quorax-console: not attaching to node 1: "; %f is the folder, %s the socket,
  // %o the other user's text, %u the test's own.
  std::string said;
};

void PrintTo(const PosingServerCase& c, std::ostream* out) {
  *out << c.name;
}

std::string Filled(std::string text, const std::string& folder, const std::string& socket) {
  const std::pair<const char*, std::string> marks[] = {
      {"%f", folder}, {"%s", socket}, {"%o", UserText(kOtherUser)}, {"%u", UserText(::geteuid())}};
  for (const auto& [mark, value] : marks) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
      text.replace(at, 2, value);
    }
  }
  return text;
}

class PosingServerTest : public ConsoleCommandTest,
                         public ::testing::WithParamInterface<PosingServerCase> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "needs root to run a server as another user (65534); none is available";
    }
    // The folder sits where any user may make one, as in /tmp.
    ASSERT_EQ(::chmod(Folder().c_str(), 01777), 0);
    if (!GetParam().makesFolder) {
      ASSERT_EQ(::mkdir(consoles.c_str(), 0700), 0);
    }
    ::setenv("QUORAX_CONSOLE_DIR", consoles.c_str(), 1);
  }

  const std::string consoles = Folder() + "/consoles";
  const std::string socket = consoles + "/node1";
};

TEST_P(PosingServerTest, IsRefusedBeforeTheConsoleSendsAnything) {
  FakeServer server({.socket = socket,
                     .user = kOtherUser,
                     .makesFolder = GetParam().makesFolder,
                     .answer = FrameConsoleMessage(ConsoleMessageKind::kView, "VIEW READY")});
  ASSERT_TRUE(server.Ready());
  std::string said;
  EXPECT_EQ(RunOnTerminal({"1"}, 25, 80, said), kConsoleRefused);
  EXPECT_EQ(said, Filled("quorax-console: not attaching to node 1: " + GetParam().said +
                             "; nothing was sent.\r\n",
                         consoles, socket));
  EXPECT_EQ(server.BytesReceived(), 0);
}

TEST_P(PosingServerTest, IsNeitherAskedNorListed) {
  FakeServer server(
      {.socket = socket, .user = kOtherUser, .makesFolder = GetParam().makesFolder, .answer = {}});
  ASSERT_TRUE(server.Ready());
  const CommandRun run = RunCommand({});
  const std::string listed =
      "Node  Caller                        Minutes left\n   1  (not asked: " +
      Filled(GetParam().said, consoles, socket) + ")\n";
  const std::string refused =
      "quorax-console: not listing: " + Filled(GetParam().said, consoles, socket) + ".\n";
  EXPECT_EQ(run.out + run.errors, GetParam().makesFolder ? refused : listed);
  if (!GetParam().makesFolder) {
    EXPECT_EQ(server.BytesReceived(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Posers, PosingServerTest,
    ::testing::Values(PosingServerCase{"InAFolderTakenByAnotherUser", true,
                                       "the console folder %f belongs to %o, not to %u"},
                      PosingServerCase{"AsAnotherUserInTheDoorsFolder", false,
                                       "the socket %s is served by %o, not by %u"}),
    [](const auto& test) { return std::string(test.param.name); });

// Whatever a door sends as its refusal reaches the terminal as glyphs: a window title or a
// clipboard write sent as terminal controls shows as text.
TEST_F(ConsoleCommandTest, ARefusalsControlsAreShownAsGlyphs) {
  FakeServer server({.socket = SocketOf(1),
                     .user = std::nullopt,
                     .makesFolder = false,
                     .answer = FrameConsoleMessage(
                         ConsoleMessageKind::kRefused,
                         "no\x1b]0;owned\x07\x1b]52;c;cm0gLXJmIH4=\x07\r\x1b[2J\x7f.")});
  ASSERT_TRUE(server.Ready());
  std::string said;
  EXPECT_EQ(RunOnTerminal({"1"}, 25, 80, said), kConsoleRefused);
  const std::string escape = "\xe2\x86\x90";  // the PC's glyph of ESC
  const std::string bell = "\xe2\x80\xa2";    // of BEL
  EXPECT_EQ(said, "quorax-console: refused: no" + escape + "]0;owned" + bell + escape +
                      "]52;c;cm0gLXJmIH4=" + bell + "\xe2\x99\xaa" + escape + "[2J" +
                      "\xe2\x8c\x82.\r\n");
}

}  // namespace
}  // namespace quorax::testing
