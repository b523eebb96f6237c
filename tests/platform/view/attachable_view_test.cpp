#include "platform/view/attachable_view.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "tests/harness/child_process.h"
#include "tests/harness/served_view.h"
#include "tests/harness/temp_dir.h"

namespace quorax::testing {
namespace {

constexpr uid_t kNobody = 65534;

bool HasTerminalDescription(const char* type) {
  return std::system((std::string("infocmp ") + type + " >/dev/null 2>&1").c_str()) == 0;
}

// True when a console attaches within a few seconds (attempts are refused while another is
// attached) and its view shows `text`.
bool AttachesSoon(const std::string& path, std::string_view text) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    TestConsole console(path);
    console.Attach();
    const std::optional<ConsoleMessage> answer = console.Next();
    if (answer && answer->kind == ConsoleMessageKind::kView) {
      return answer->payload.find(text) != std::string::npos || console.ViewShows(text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class AttachableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasTerminalDescription("xterm")) GTEST_SKIP() << "no xterm terminal description";
  }

  std::string SocketPath() const { return (directory.Path() / "node1").string(); }

  ServedViewSettings Settings() const { return {.socketPath = SocketPath()}; }

  TempDir directory;
};

TEST_F(AttachableViewTest, AnAttachedConsoleSeesTheViewAsItIsNow) {
  ServedView door(Settings());
  ASSERT_TRUE(door.Ready());
  TestConsole console(SocketPath());
  console.Attach();
  EXPECT_TRUE(console.ViewShows("VIEW READY"));
}

TEST_F(AttachableViewTest, TheViewTakesTheConsolesSizeWhateverTheDoorsEnvironmentSays) {
  // A BBS may leave the size of its own terminal in the door's environment.
  setenv("LINES", "24", 1);
  setenv("COLUMNS", "40", 1);
  ServedView door(Settings());
  unsetenv("LINES");
  unsetenv("COLUMNS");
  ASSERT_TRUE(door.Ready());
  TestConsole console(SocketPath());
  console.Attach();
  EXPECT_TRUE(console.ViewShows("BOTTOM ROW"));
}

TEST_F(AttachableViewTest, TheConsolesKeysReachTheDoorAsLocalKeys) {
  ServedView door(Settings());
  ASSERT_TRUE(door.Ready());
  TestConsole console(SocketPath());
  console.Attach();
  ASSERT_TRUE(console.ViewShows("VIEW READY"));
  // Up and F10 as an xterm sends them in keypad mode, then Alt-X.
  console.Send(ConsoleMessageKind::kKeys, "\x1bOA");
  EXPECT_TRUE(console.ViewShows("KEY-00-48"));
  console.Send(ConsoleMessageKind::kKeys, "\x1b[21~");
  EXPECT_TRUE(console.ViewShows("KEY-00-44"));
  console.Send(ConsoleMessageKind::kKeys, "\x1bx");
  EXPECT_TRUE(console.ViewShows("KEY-00-2D"));
}

TEST_F(AttachableViewTest, ASecondConsoleIsRefusedAndOneMayAttachOnceTheFirstHasGone) {
  ServedView door(Settings());
  ASSERT_TRUE(door.Ready());
  auto first = std::make_unique<TestConsole>(SocketPath());
  first->Attach();
  ASSERT_TRUE(first->ViewShows("VIEW READY"));
  TestConsole second(SocketPath());
  second.Attach();
  const std::optional<ConsoleMessage> answer = second.Next();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->kind, ConsoleMessageKind::kRefused);
  EXPECT_EQ(answer->payload, "node 1 already has a console attached.");
  EXPECT_TRUE(second.ClosedByDoor());

  // The first console vanishes without a word: the next one gets the view.
  first.reset();
  TestConsole third(SocketPath());
  third.Attach();
  EXPECT_TRUE(third.ViewShows("VIEW READY"));
}

TEST_F(AttachableViewTest, AConsoleSendingGarbageIsDroppedAndTheDoorGoesOn) {
  ServedView door(Settings());
  ASSERT_TRUE(door.Ready());
  TestConsole attached(SocketPath());
  attached.Attach();
  ASSERT_TRUE(attached.ViewShows("VIEW READY"));
  attached.SendBytes("GET / HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(attached.ClosedByDoor());
  TestConsole newcomer(SocketPath());
  newcomer.SendBytes(std::string(5000, '\xff'));
  EXPECT_TRUE(newcomer.ClosedByDoor());
  TestConsole next(SocketPath());
  next.Attach();
  EXPECT_TRUE(next.ViewShows("VIEW READY"));
}

TEST_F(AttachableViewTest, AnUnknownTerminalTypeIsRefused) {
  ServedView door(Settings());
  ASSERT_TRUE(door.Ready());
  TestConsole console(SocketPath());
  console.Attach("no-such-terminal-type");
  const std::optional<ConsoleMessage> answer = console.Next();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->kind, ConsoleMessageKind::kRefused);
  EXPECT_EQ(answer->payload, "the door cannot drive a terminal of type no-such-terminal-type.");
}

TEST_F(AttachableViewTest, AConsoleThatStopsReadingIsDroppedWhileTheDoorGoesOn) {
  ServedView door(Settings());
  ASSERT_TRUE(door.Ready());
  TestConsole stalled(SocketPath());
  stalled.Attach();
  ASSERT_TRUE(stalled.ViewShows("VIEW READY"));
  // From now on the door redraws the whole view on every pass, and this console reads nothing.
  stalled.Send(ConsoleMessageKind::kKeys, "c");
  EXPECT_TRUE(AttachesSoon(SocketPath(), ""));
}

TEST_F(AttachableViewTest, AQueryGetsTheCallWithoutAttaching) {
  ServedViewSettings settings = Settings();
  settings.node = 7;
  settings.summary = {0, 38, "JOHN SMITH"};
  ServedView door(settings);
  ASSERT_TRUE(door.Ready());
  TestConsole attached(SocketPath());
  attached.Attach();
  ASSERT_TRUE(attached.ViewShows("VIEW READY"));
  TestConsole query(SocketPath());
  query.Send(ConsoleMessageKind::kQuery);
  const std::optional<ConsoleMessage> answer = query.Next();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->kind, ConsoleMessageKind::kSummary);
  EXPECT_EQ(DecodeCallSummary(answer->payload), (CallSummary{7, 38, "JOHN SMITH"}));
}

TEST_F(AttachableViewTest, TheDoorsEndTellsTheConsoleWhyAndRemovesTheSocket) {
  // "q" ends the served door without a reason, "h" as on a hang-up.
  for (const auto& [key, reason] :
       {std::pair<std::string, std::string>{"q", ""}, {"h", std::string(kEndedByHangUp)}}) {
    SCOPED_TRACE(key);
    ServedView door(Settings());
    ASSERT_TRUE(door.Ready());
    TestConsole console(SocketPath());
    console.Attach();
    ASSERT_TRUE(console.ViewShows("VIEW READY"));
    console.Send(ConsoleMessageKind::kKeys, key);
    std::optional<ConsoleMessage> message;
    do {
      message = console.Next();
    } while (message && message->kind == ConsoleMessageKind::kView);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, ConsoleMessageKind::kEnded);
    EXPECT_EQ(message->payload, reason);
    EXPECT_TRUE(console.ClosedByDoor());
    EXPECT_EQ(door.ExitCode(), 0);
    EXPECT_FALSE(directory.Exists("node1"));
  }
}

TEST_F(AttachableViewTest, TheShellRunsOnTheConsolesTerminalAndTheViewComesBack) {
  ServedView door(Settings());
  ASSERT_TRUE(door.Ready());
  TestConsole console(SocketPath());
  console.Attach();
  ASSERT_TRUE(console.ViewShows("VIEW READY"));
  console.Send(ConsoleMessageKind::kKeys, "s");
  // The door's standard output is /dev/null: the shell's words can only come through the view.
  EXPECT_TRUE(console.ViewShows("SHELL-RAN-42"));
  EXPECT_TRUE(console.ViewShows("STATUS 3"));
}

TEST_F(AttachableViewTest, AConsoleLeavingDuringTheShellHangsTheShellUp) {
  ServedViewSettings settings = Settings();
  settings.shellCommand = "echo SHELL-WAITS; sleep 30";
  ServedView door(settings);
  ASSERT_TRUE(door.Ready());
  {
    TestConsole console(SocketPath());
    console.Attach();
    ASSERT_TRUE(console.ViewShows("VIEW READY"));
    console.Send(ConsoleMessageKind::kKeys, "s");
    ASSERT_TRUE(console.ViewShows("SHELL-WAITS"));
  }
  EXPECT_TRUE(AttachesSoon(SocketPath(), "STATUS 129"));
}

// A door whose shell ignores SIGHUP, and what it started with it: SIGTERM ends them after a
// short grace.
ServedViewSettings WithShellIgnoringHangUp(ServedViewSettings settings) {
  settings.shellCommand = "trap '' HUP; echo SHELL-WAITS; sleep 30";
  settings.shellGrace = std::chrono::milliseconds(200);
  return settings;
}

// Attaches and starts the shell; true once it runs.
bool StartsTheShell(TestConsole& console) {
  console.Attach();
  if (!console.ViewShows("VIEW READY")) return false;
  console.Send(ConsoleMessageKind::kKeys, "s");
  return console.ViewShows("SHELL-WAITS");
}

TEST_F(AttachableViewTest, AShellIgnoringTheHangUpIsTerminatedOnceItsConsoleHasLeft) {
  ServedView door(WithShellIgnoringHangUp(Settings()));
  ASSERT_TRUE(door.Ready());
  {
    TestConsole console(SocketPath());
    ASSERT_TRUE(StartsTheShell(console));
  }
  EXPECT_TRUE(AttachesSoon(SocketPath(), "STATUS 143"));
}

TEST_F(AttachableViewTest, AHangUpSignalEndsTheDoorDuringAShellThatIgnoresIt) {
  ServedView door(WithShellIgnoringHangUp(Settings()));
  ASSERT_TRUE(door.Ready());
  TestConsole console(SocketPath());
  ASSERT_TRUE(StartsTheShell(console));
  ::kill(door.Id(), SIGHUP);
  EXPECT_EQ(door.ExitCode(), kServedViewHungUp);
}

// True when process `id` has gone, or is only waiting to be collected.
bool ProcessGone(pid_t id) {
  std::ifstream status("/proc/" + std::to_string(id) + "/stat");
  std::string pid, name, state;
  return !(status >> pid >> name >> state) || state == "Z";
}

TEST_F(AttachableViewTest, AJobInTheShellsForegroundGoesWithTheShell) {
  ServedViewSettings settings = WithShellIgnoringHangUp(Settings());
  // With job control the job runs in a process group of its own; it ignores the hang-up and
  // SIGTERM as its shell does.
  const std::string job = (directory.Path() / "job").string();
  settings.shellCommand =
      "set -m; trap '' HUP TERM; sh -c 'echo $$ >" + job + "; echo SHELL-WAITS; exec sleep 30'";
  ServedView door(settings);
  ASSERT_TRUE(door.Ready());
  {
    TestConsole console(SocketPath());
    ASSERT_TRUE(StartsTheShell(console));
  }
  EXPECT_TRUE(AttachesSoon(SocketPath(), "STATUS 137"));
  const pid_t jobId = std::stoi(directory.Read("job"));
  EXPECT_TRUE(ProcessGone(jobId)) << jobId;
}

// Runs `check` in a child that has given up root for `uid` and `gid`.
int AsOtherUser(uid_t uid, gid_t gid, const std::function<int()>& check) {
  return RunInChild([&] {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) return 99;
    return check();
  });
}

TEST_F(AttachableViewTest, AnotherUserCannotAttach) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  chmod(directory.Path().c_str(), 0755);
  ServedView door(Settings());
  ASSERT_TRUE(door.Ready());
  const auto attempt = [&] {
    TestConsole console(SocketPath());
    if (!console.Connected()) return errno == EACCES ? 10 : 11;
    console.Attach();
    const std::optional<ConsoleMessage> answer = console.Next();
    if (!answer) return 12;
    if (answer->kind != ConsoleMessageKind::kRefused) return 13;
    return answer->payload == "only the door's user may attach to node 1." ? 20 : 14;
  };
  // The socket's mode keeps other users out.
  EXPECT_EQ(AsOtherUser(kNobody, kNobody, attempt), 10);
  // With the mode opened up behind the door's back, the door itself turns them away.
  chmod(SocketPath().c_str(), 0666);
  EXPECT_EQ(AsOtherUser(kNobody, kNobody, attempt), 20);
}

TEST_F(AttachableViewTest, TheDoorsGroupMayAttachWhenTheSettingSaysSo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  chmod(directory.Path().c_str(), 0755);
  ServedViewSettings settings = Settings();
  settings.groupAccess = true;
  ServedView door(settings);
  ASSERT_TRUE(door.Ready());
  struct stat info {};
  ASSERT_EQ(stat(SocketPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0660u);
  EXPECT_EQ(AsOtherUser(kNobody, getegid(),
                        [&] {
                          TestConsole console(SocketPath());
                          console.Attach();
                          return console.ViewShows("VIEW READY") ? 0 : 1;
                        }),
            0);
  EXPECT_EQ(AsOtherUser(kNobody, kNobody,
                        [&] {
                          TestConsole console(SocketPath());
                          return console.Connected() ? 1 : 0;
                        }),
            0);
}

}  // namespace
}  // namespace quorax::testing
