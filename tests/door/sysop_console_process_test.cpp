// The sysop's keys end to end: the door program runs in a tmux pane, the sysop's terminal,
// with its caller on a pseudo-terminal that COM2 names; keys sent with tmux send-keys reach
// the door through curses.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/door/bbs_call.h"
#include "tests/harness/serial_pty.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/tmux_pane.h"

namespace quorax::testing {
namespace {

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
