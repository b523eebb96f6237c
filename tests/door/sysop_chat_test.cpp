#include "door/sysop_chat.h"

#include <gtest/gtest.h>

#include "door/terminal_prompts.h"
#include "terminal/key_codes.h"
#include "tests/door/sysop_call.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using namespace scan_code;
using testing::DateTime;
using testing::RenderCallerScreen;
using testing::ScreenRows;
using testing::SysopCall;

constexpr uint8_t kLightGreenOnBlack = 0x0A;

// The caller's screen as it stood when the chat ended, before the screens were restored.
ScreenBuffer CallerScreenAtChatEnd(const SysopCall& call) {
  const std::string& sent = call.line.Sent();
  return RenderCallerScreen(sent.substr(0, sent.find("Sysop CHAT ended")));
}

TEST(SysopChat, AChatFromTenFiftyEightToElevenSevenGivesBackNineMinutes) {
  SysopCall call(DateTime{2026, 12, 22, 10, 58, 0});
  call.line.Arrive(2s, "Jo");
  call.Press(5s, kF10);
  call.line.Arrive(60s, "Hello sysop\r");
  for (const char* key : {"H", "i", "\r"}) call.keys.Press(120s, key);
  call.line.Arrive(400s, "Still here\r");
  call.keys.Press(545s, "\x1b");
  call.line.Arrive(550s, "\r");
  call.line.Arrive(560s, "hn\r");
  call.Input("Name: ");

  EXPECT_EQ(call.door.state.InputLine, "John");
  EXPECT_EQ(call.door.state.ChatActive, 0);
  EXPECT_EQ(call.door.state.TimeAdjust, -9);
  EXPECT_EQ(call.MinutesLeftShown(), " 45");
  EXPECT_EQ(call.TimesSent("Sysop CHAT active at 10:58"), 1u);
  EXPECT_EQ(call.TimesSent("Sysop CHAT ended at 11:07"), 1u);

  const ScreenBuffer chat = CallerScreenAtChatEnd(call);
  const std::vector<std::string> chatRows = ScreenRows(chat);
  EXPECT_EQ(chatRows[0], "Sysop CHAT active at 10:58");
  EXPECT_EQ(chatRows[2], "Hello sysop");
  EXPECT_EQ(chatRows[3], "Hi");
  EXPECT_EQ(chatRows[4], "Still here");
  EXPECT_EQ(chat.At(3, 1).attribute, kLightGreenOnBlack);
  EXPECT_EQ(chat.At(4, 2).attribute, kLightGreenOnBlack);

  EXPECT_EQ(call.CallerRows()[0], "Name: John");
  EXPECT_EQ(call.LocalRows()[0], "Name: John");
}

TEST(SysopChat, AChatAcrossMidnightGivesBackItsTrueLength) {
  SysopCall call(DateTime{2026, 12, 31, 23, 58, 0});
  call.Press(5s, kF10);
  call.line.Arrive(200s, "Happy new year\r");
  call.keys.Press(365s, "\x1b");
  call.line.Arrive(370s, "\r\r");
  call.Input();
  EXPECT_EQ(call.TimesSent("Sysop CHAT ended at 00:04"), 1u);
  EXPECT_EQ(call.door.state.TimeAdjust, -6);
  EXPECT_EQ(call.door.state.MinutesLeft, 45);
}

TEST(SysopChat, AChatInsideThePressEnterPauseMovesOnAfterEveryLine) {
  SysopCall call;
  call.Press(1s, kF10);
  for (const char* key : {"H", "i", "\r"}) call.keys.Press(2s, key);
  call.line.Arrive(3s, "Hello\r");
  call.keys.Press(4s, "\x1b");
  call.line.Arrive(5s, "\r\r");
  PressEnter(call.door);
  const std::vector<std::string> chatRows = ScreenRows(CallerScreenAtChatEnd(call));
  EXPECT_EQ(chatRows[2], "Hi");
  EXPECT_EQ(chatRows[3], "Hello");
  EXPECT_EQ(call.door.state.NoInputNewline, 0);
}

TEST(SysopChat, LongLinesWrapAtTheirLastWord) {
  SysopCall call;
  call.Press(1s, kF10);
  call.line.Arrive(2s, std::string(75, 'x') + " wrapped words\r");
  call.keys.Press(3s, "\x1b");
  call.line.Arrive(4s, "\r\r");
  call.Input();
  const std::vector<std::string> chatRows = ScreenRows(CallerScreenAtChatEnd(call));
  EXPECT_EQ(chatRows[2], std::string(75, 'x'));
  EXPECT_EQ(chatRows[3], "wrapped words");
}

TEST(SysopChat, F10InsideAChatIsIgnoredWhileTheOtherKeysWork) {
  SysopCall call;
  call.Press(1s, kF10);
  call.Press(2s, kF10);
  call.Press(3s, kUp);
  call.Press(3s, kF3);
  call.keys.Press(4s, "\x1b");
  call.line.Arrive(5s, "\r\r");
  call.Input();
  EXPECT_EQ(call.TimesSent("Sysop CHAT active at"), 1u);
  EXPECT_EQ(call.door.state.TimeAdjust, -5);
  EXPECT_EQ(call.door.caller.PrinterOn, -1);
}

TEST(SysopChat, LeavesALocalDisplayThatWasOffOffAgain) {
  SysopCall call;
  call.Press(1s, kF9);
  call.Press(2s, kF10);
  call.line.Arrive(3s, "hi\r");
  call.keys.Press(4s, "\x1b");
  call.line.Arrive(5s, "\r");
  call.line.Arrive(6s, "\r");
  call.Input();
  EXPECT_EQ(call.door.caller.LocalDisplay, 0);
  for (const std::string& row : call.LocalRows()) EXPECT_EQ(row, "");
}

TEST(SysopChat, EscapeEndsTheChatInTheMiddleOfALine) {
  SysopCall call;
  call.line.Arrive(1s, "ab");
  call.Press(2s, kF10);
  call.line.Arrive(3s, "half a li");
  call.keys.Press(4s, "\x1b");
  call.line.Arrive(5s, "\r");
  call.line.Arrive(6s, "c\r");
  call.Input();
  EXPECT_EQ(call.door.state.InputLine, "abc");
  const std::vector<std::string> chatRows = ScreenRows(CallerScreenAtChatEnd(call));
  EXPECT_EQ(chatRows[2], "half a li");
}

}  // namespace
}  // namespace quorax
