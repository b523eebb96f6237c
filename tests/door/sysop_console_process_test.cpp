// The sysop's keys end to end: the door program runs in a tmux pane, the sysop's terminal,
// with its caller on a pseudo-terminal that COM2 names; keys sent with tmux send-keys reach
// the door through curses.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/door/bbs_call.h"
#include "tests/harness/serial_pty.h"
#include "tests/harness/temp_dir.h"

namespace quorax::testing {
namespace {

using namespace std::chrono_literals;

bool CommandSucceeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A tmux server of the test's own, with one 80x25 session running `command` in `directory`.
// The server goes with the object.
class TmuxPane {
 public:
  TmuxPane(const TempDir& directory, const std::string& command)
      : socket_((directory.Path() / "tmux.socket").string()) {
    started_ = CommandSucceeds(Tmux("new-session -d -s door -x 80 -y 25 -c '" +
                                    directory.Path().string() + "' '" + command + "'"));
  }
  ~TmuxPane() { CommandSucceeds(Tmux("kill-server")); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool Started() const { return started_; }

  // Keys by tmux's names (Up, F10, Escape, Enter).
  void SendKeys(const std::string& keys) const {
    CommandSucceeds(Tmux("send-keys -t door " + keys));
  }

  // The pane's rows as text.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    FILE* capture = popen(Tmux("capture-pane -p -t door").c_str(), "r");
    if (capture == nullptr) return rows;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, capture) != nullptr) {
      std::string row(buffer);
      if (!row.empty() && row.back() == '\n') row.pop_back();
      rows.push_back(row);
    }
    pclose(capture);
    return rows;
  }

 private:
  std::string Tmux(const std::string& arguments) const {
    return "env -u TMUX tmux -f /dev/null -S '" + socket_ + "' " + arguments;
  }

  std::string socket_;
  bool started_ = false;
};

// Waits up to a few seconds for `condition`.
bool Eventually(const std::function<bool()>& condition) {
  for (int attempt = 0; attempt < 250; ++attempt) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

std::string MinutesLeftShown(const TmuxPane& pane) {
  const std::vector<std::string> rows = pane.Rows();
  return rows.size() >= 25 && rows[24].size() >= 73 ? rows[24].substr(70, 3) : "";
}

TEST(SysopConsoleProcess, KeysPressedInTmuxGiveTimeChatAndDropTheCaller) {
  if (!CommandSucceeds("command -v tmux")) GTEST_SKIP() << "tmux is not installed";
  if (!CommandSucceeds("infocmp tmux-256color"))
    GTEST_SKIP() << "no tmux-256color terminal description";
  TempDir directory;
  directory.Write("DOOR.SYS", CrLfText(DoorSysLines()));
  directory.Write("quorax.cfg", CrLfText({"DOOR.SYS", "Springfield BBS", "Jane", "Sysop"}));
  PseudoTerminal caller;
  const TmuxPane pane(directory, "env COM2=" + caller.SlavePath() + " TERM=tmux-256color " +
                                     QUORAX_DOOR_CALL_PROGRAM + " quorax.cfg; echo $? >exit-code");
  ASSERT_TRUE(pane.Started());
  std::string received;
  ASSERT_TRUE(caller.ReceiveUntil(received, "Name: "));
  ASSERT_TRUE(Eventually([&] { return MinutesLeftShown(pane) == " 45"; }))
      << MinutesLeftShown(pane);

  pane.SendKeys("Up Up Up");
  EXPECT_TRUE(Eventually([&] { return MinutesLeftShown(pane) == " 60"; }))
      << MinutesLeftShown(pane);

  pane.SendKeys("F10");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Sysop CHAT active at "));
  pane.SendKeys("-l 'Hello caller'");
  pane.SendKeys("Enter");
  // The caller's terminal was not probed, so the door sends it plain text.
  EXPECT_TRUE(caller.ReceiveUntil(received, "Hello caller\r\n"));
  caller.Type("Hi sysop\r");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Hi sysop\r\n"));
  pane.SendKeys("Escape");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Sysop CHAT ended at "));
  std::vector<std::string> rows;
  EXPECT_TRUE(Eventually([&] {
    rows = pane.Rows();
    return rows.size() > 6 && rows[6].starts_with("Sysop CHAT ended at ");
  }));
  ASSERT_GT(rows.size(), 6u);
  EXPECT_TRUE(rows[0].starts_with("Sysop CHAT active at ")) << rows[0];
  EXPECT_EQ(rows[2], "Hello caller");
  EXPECT_EQ(rows[3], "Hi sysop");
  EXPECT_TRUE(caller.ReceiveUntil(received, "Continue"));
  caller.Type("\r");

  pane.SendKeys("F8");
  EXPECT_TRUE(caller.ReceiveUntil(received, "reloads."));
  EXPECT_TRUE(Eventually([&] { return directory.Exists("exit-code"); }));
  EXPECT_EQ(directory.Read("exit-code"), "0\n");
  // The 15 minutes given, and a minute of the clock that may have begun during the chat.
  const std::string written = CrLfLines(directory.Read("DOOR.SYS"))[kDoorSysMinutesLine];
  EXPECT_TRUE(written == "59" || written == "60" || written == "61") << written;
}

TEST(SysopConsoleProcess, ALocalRunsClosingLinesStayOnTheSysopsScreenAfterTheProgram) {
  if (!CommandSucceeds("command -v tmux")) GTEST_SKIP() << "tmux is not installed";
  if (!CommandSucceeds("infocmp tmux-256color"))
    GTEST_SKIP() << "no tmux-256color terminal description";
  TempDir directory;
  // The pane stays open after the program, showing what it left on the screen.
  const TmuxPane pane(directory, std::string("env TERM=tmux-256color ") + QUORAX_DOOR_CALL_PROGRAM +
                                     " quorax.cfg LOCAL; echo $? >exit-code; exec sleep 60");
  ASSERT_TRUE(pane.Started());
  std::vector<std::string> rows;
  ASSERT_TRUE(Eventually([&] {
    rows = pane.Rows();
    return !rows.empty() && rows[0].starts_with("Name:");
  })) << ::testing::PrintToString(rows);
  pane.SendKeys("-l Bob");
  pane.SendKeys("Enter");
  ASSERT_TRUE(Eventually([&] {
    rows = pane.Rows();
    return rows.size() > 2 && rows[2].starts_with("More?");
  })) << ::testing::PrintToString(rows);
  pane.SendKeys("F8");
  EXPECT_TRUE(Eventually([&] { return directory.Exists("exit-code"); }));
  EXPECT_EQ(directory.Read("exit-code"), "0\n");
  EXPECT_TRUE(Eventually([&] {
    rows = pane.Rows();
    return std::find(rows.begin(), rows.end(), "Returning you to DOS") != rows.end();
  }));
  // The view's screen is gone with the view: nothing of the call is left beside the lines.
  EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const std::string& row) {
    return row.starts_with("More?");
  })) << ::testing::PrintToString(rows);
}

}  // namespace
}  // namespace quorax::testing
