#include "door/sysop_shell.h"

#include <gtest/gtest.h>

#include "screen/display.h"
#include "terminal/key_codes.h"
#include "tests/door/sysop_call.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using testing::SysopCall;

// A call waiting at "Name: " on row 2, where the caller has typed "Jo" when the sysop presses
// F5 two seconds in.
struct ShellCall : SysopCall {
  ShellCall() {
    WriteText(door, "Welcome", {.fg = 14, .newline = true});
    line.Arrive(1s, "Jo");
    Press(2s, scan_code::kF5);
  }
};

TEST(SysopShell, ReturnsToThePendingInputWithBothScreensAndTheCursorPutBack) {
  ShellCall call;
  std::vector<std::string> localRowsInShell;
  call.dos.whileShellRuns = [&] { localRowsInShell = call.LocalRows(); };
  call.keys.Press(3s, "\r");
  call.line.Arrive(4s, "hn\r");
  call.Input("Name: ");

  EXPECT_EQ(call.door.state.InputLine, "John");
  EXPECT_EQ(call.dos.shellCommands, std::vector<std::string>{""});
  EXPECT_EQ(call.keys.SuspendCount(), 1);
  EXPECT_EQ(call.keys.ResumeCount(), 1);
  for (const std::string& row : localRowsInShell) EXPECT_EQ(row, "");
  const std::string& sent = call.line.Sent();
  const std::size_t notice = sent.find("Sysop has exited to DOS ...");
  ASSERT_NE(notice, std::string::npos);
  EXPECT_LT(notice, sent.find("I'm back. Thanks for waiting!"));

  const std::vector<std::string> callerRows = call.CallerRows();
  const std::vector<std::string> localRows = call.LocalRows();
  EXPECT_EQ(callerRows[0], "Welcome");
  EXPECT_EQ(callerRows[1], "Name: John");
  for (int row = 0; row < 23; ++row) EXPECT_EQ(localRows[row], callerRows[row]) << row + 1;
}

TEST(SysopShell, TimeInTheShellCountsAgainstTheCallerButNotAsInactivity) {
  ShellCall call;
  call.dos.whileShellRuns = [&] { call.clock.Advance(10min); };
  call.keys.Press(10min + 5s, "\r");
  call.line.Arrive(10min + 8s, "hn\r");
  call.Input("Name: ");
  EXPECT_EQ(call.door.state.InputLine, "John");
  EXPECT_EQ(call.door.state.MinutesLeft, 35);
  EXPECT_EQ(call.MinutesLeftShown(), " 35");
}

TEST(SysopShell, WhatTheCallerTypesDuringTheShellIsReadAfterwards) {
  ShellCall call;
  call.dos.whileShellRuns = [&] {
    call.clock.Advance(30s);
    // Enter for the pause after the shell, then the rest of the name.
    call.line.Arrive(call.clock.Now() - 10s, "\rhn\r");
  };
  call.Input("Name: ");
  EXPECT_EQ(call.door.state.InputLine, "John");
  EXPECT_EQ(call.CallerRows()[1], "Name: John");
  EXPECT_EQ(call.clock.Now(), 32s);
}

}  // namespace
}  // namespace quorax
