#include "platform/view/console_socket.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/harness/child_process.h"
#include "tests/harness/temp_dir.h"

namespace quorax {
namespace {

using testing::RunInChild;
using testing::TempDir;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// A socket file at `path` that nobody listens on any more, as a killed door leaves it.
void LeaveStaleSocket(const std::string& path) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(socket);
}

TEST(ConsoleSocket, EachNodeHasItsSocketInTheFolder) {
  EXPECT_EQ(ConsoleSocketPath("/tmp/quorax-1000", 7), "/tmp/quorax-1000/node7");
  ::setenv("QUORAX_CONSOLE_DIR", "/srv/bbs/consoles", 1);
  EXPECT_EQ(ConsoleFolder(), "/srv/bbs/consoles");
  ::setenv("QUORAX_CONSOLE_DIR", "/srv/bbs/consoles//", 1);
  EXPECT_EQ(ConsoleFolder(), "/srv/bbs/consoles");
  ::unsetenv("QUORAX_CONSOLE_DIR");
  EXPECT_EQ(ConsoleFolder(), "/tmp/quorax-" + std::to_string(::geteuid()));
}

struct SocketNameCase {
  const char* name;
  std::optional<int> node;
};

void PrintTo(const SocketNameCase& c, std::ostream* out) {
  *out << c.name;
}

class SocketNameTest : public ::testing::TestWithParam<SocketNameCase> {};

TEST_P(SocketNameTest, TellsTheNodeOfAName) {
  EXPECT_EQ(NodeOfConsoleSocketName(GetParam().name), GetParam().node);
}

INSTANTIATE_TEST_SUITE_P(Names, SocketNameTest,
                         ::testing::Values(SocketNameCase{"node1", 1},
                                           SocketNameCase{"node250", 250},
                                           SocketNameCase{"node", std::nullopt},
                                           SocketNameCase{"node1.tmp", std::nullopt},
                                           SocketNameCase{"node-1", std::nullopt},
                                           SocketNameCase{"node123456", std::nullopt},
                                           SocketNameCase{"tmux-0", std::nullopt}));

TEST(ConsoleListener, TakesTheNodeAndRemovesItsSocketWhenItGoes) {
  TempDir directory;
  const std::string path = (directory.Path() / "node1").string();
  {
    const std::unique_ptr<ConsoleListener> listener = ConsoleListener::Open(path, false);
    ASSERT_TRUE(listener);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);
  }
  EXPECT_FALSE(Exists(path));
  const std::unique_ptr<ConsoleListener> group = ConsoleListener::Open(path, true);
  ASSERT_TRUE(group);
  EXPECT_EQ(ModeOf(path), 0660u);
}

TEST(ConsoleListener, ReplacesASocketNobodyAnswers) {
  TempDir directory;
  const std::string path = (directory.Path() / "node1").string();
  LeaveStaleSocket(path);
  ASSERT_TRUE(Exists(path));
  const std::unique_ptr<ConsoleListener> listener = ConsoleListener::Open(path, false);
  ASSERT_TRUE(listener);
  const int console = ConnectConsoleSocket(path);
  EXPECT_GE(console, 0);
  EXPECT_GE(listener->Accept(), 0);
  ::close(console);
}

TEST(ConsoleListener, LeavesALiveDoorsSocketAndAnythingElseAlone) {
  TempDir directory;
  const std::string path = (directory.Path() / "node1").string();
  const std::unique_ptr<ConsoleListener> live = ConsoleListener::Open(path, false);
  ASSERT_TRUE(live);
  EXPECT_FALSE(ConsoleListener::Open(path, false));
  EXPECT_TRUE(Exists(path));
  const std::string file = directory.Write("node2", "not a socket");
  EXPECT_FALSE(ConsoleListener::Open(file, false));
  EXPECT_EQ(directory.Read("node2"), "not a socket");
}

// In a folder shared with others, a socket nobody answers may be another user's: it stays.
TEST(ConsoleListener, NeverRemovesAnotherUsersSocket) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a socket to another user (65534)";
  TempDir directory;
  const std::string path = (directory.Path() / "node1").string();
  LeaveStaleSocket(path);
  ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(ConsoleListener::Open(path, false));
  EXPECT_TRUE(Exists(path));
}

TEST(ConsoleListener, LeavesASocketThatReplacedItsOwn) {
  TempDir directory;
  const std::string path = (directory.Path() / "node1").string();
  auto first = ConsoleListener::Open(path, false);
  ASSERT_TRUE(first);
  ::unlink(path.c_str());
  const std::unique_ptr<ConsoleListener> second = ConsoleListener::Open(path, false);
  ASSERT_TRUE(second);
  first.reset();
  EXPECT_TRUE(Exists(path));
}

TEST(ConsoleListener, ACrashSignalStillRemovesTheSocket) {
  TempDir directory;
  const std::string path = (directory.Path() / "node1").string();
  const int result = RunInChild([&] {
    const std::unique_ptr<ConsoleListener> listener = ConsoleListener::Open(path, false);
    if (!listener) return 1;
    ::raise(SIGABRT);
    return 2;
  });
  EXPECT_EQ(result, 1000 + SIGABRT);
  EXPECT_FALSE(Exists(path));
}

TEST(ConsoleListener, TheDoorsOwnUserMayAttach) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(PeerMayAttach(pair[0], false));
  EXPECT_EQ(PeerUser(pair[1]), ::geteuid());
  ::close(pair[0]);
  ::close(pair[1]);
}

}  // namespace
}  // namespace quorax
