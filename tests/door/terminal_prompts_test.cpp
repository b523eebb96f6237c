#include <gtest/gtest.h>

#include "door/terminal_prompts.h"
#include "platform/platform.h"
#include "terminal/key_codes.h"
#include "tests/door/bbs_call.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using testing::Csi;
using testing::DoorSysLines;
using testing::ExitCodeOf;
using testing::ExtendedKey;
using testing::OpenedCall;

const std::string kPositionRequest = Csi("6n");

TEST(KeyCodeOf, IsTheFirstByteAndTheSecondTimes256) {
  const struct {
    std::string key;
    int16_t code;
  } cases[] = {
      {"A", 65},
      {"\x1b", 27},
      {ExtendedKey(scan_code::kF3), 0x3D00},
      {ExtendedKey(scan_code::kUp), 0x4800},
      {ExtendedKey(scan_code::kF10), 0x4400},
      {"", 0},
      {"ab", static_cast<int16_t>('a' + 256 * 'b')},
  };
  testing::TestSession session;
  for (const auto& c : cases) {
    KeyCodeOf(session.door, c.key);
    EXPECT_EQ(session.door.state.LastKeyCode, c.code) << c.key;
  }
}

TEST(DetectTerminal, ALocalCallIsAnsiWithoutAsking) {
  std::vector<std::string> lines = DoorSysLines();
  lines[0] = "COM0:";
  OpenedCall call({}, lines);
  DetectTerminal(call.door);
  EXPECT_EQ(call.door.caller.AnsiTerminal, -1);
  EXPECT_EQ(call.line.Sent(), "");
  EXPECT_EQ(call.clock.Now(), 0ms);
}

TEST(DetectTerminal, AnAnswerToTheFirstRequestEndsTheDetection) {
  OpenedCall call;
  call.line.Arrive(300ms, Csi("12;1R"));
  DetectTerminal(call.door);
  EXPECT_EQ(call.door.caller.AnsiTerminal, -1);
  EXPECT_EQ(call.line.Sent(), kPositionRequest);
  EXPECT_EQ(call.clock.Now(), DelayLength(2));
  EXPECT_EQ(call.line.ReadByte(), 0);
}

TEST(DetectTerminal, ATerminalThatNeverAnswersIsLeftAsTheDropFileSaid) {
  OpenedCall call;
  DetectTerminal(call.door);
  EXPECT_EQ(call.door.caller.AnsiTerminal, 0);
  EXPECT_EQ(call.line.Sent(), kPositionRequest + kPositionRequest);
  EXPECT_EQ(call.clock.Now(), 2 * DelayLength(2));
}

TEST(DetectTerminal, TypedBytesWithABracketCountAsAnAnswer) {
  OpenedCall call;
  call.line.Arrive(500ms, "ab[c");
  DetectTerminal(call.door);
  EXPECT_EQ(call.door.caller.AnsiTerminal, -1);
}

TEST(DetectTerminal, WhatArrivedBeforeTheRequestIsDiscarded) {
  OpenedCall call;
  call.line.Arrive(0ms, "[");
  DetectTerminal(call.door);
  EXPECT_EQ(call.door.caller.AnsiTerminal, 0);
}

TEST(DetectTerminal, ACallerWhoHangsUpDuringTheDetectionEndsTheCall) {
  OpenedCall call;
  call.line.DropCarrierAt(1s);
  EXPECT_EQ(ExitCodeOf([&] { DetectTerminal(call.door); }), kExitDoorDone);
  EXPECT_EQ(call.clock.Now(), DelayLength(2));
  EXPECT_FALSE(call.line.IsOpen());
}

// A started call whose caller's terminal is as asked, with output standing at row 5.
struct PromptCall : OpenedCall {
  explicit PromptCall(int16_t ansiTerminal) {
    door.caller.AnsiTerminal = ansiTerminal;
    door.state.CursorRow = 5;
    door.state.CursorCol = 10;
    line.ClearSent();
  }
};

TEST(PressEnter, OnAnAnsiTerminalRow23IsLeftEmptyAndTheCursorWhereItWas) {
  PromptCall call(-1);
  call.line.Arrive(1s, "\r");
  PressEnter(call.door);
  EXPECT_NE(call.line.Sent().find(" Press <"), std::string::npos);
  EXPECT_EQ(call.CallerRows()[22], "");
  EXPECT_EQ(call.LocalRows()[22], "");
  EXPECT_EQ(call.door.state.CursorRow, 5);
  EXPECT_EQ(call.door.state.CursorCol, 10);
  EXPECT_EQ(call.door.state.NoInputNewline, 0);
}

TEST(PressEnter, OnAnAnsiTerminalThePromptIsCentredOnRow23WithEnterBlinking) {
  PromptCall call(-1);
  call.keys.Press(1s, "\r");
  PressEnter(call.door);
  const std::string sent = call.line.Sent();
  // What the caller saw before the prompt was erased again.
  const std::size_t erased = sent.find(Csi("23;1f"), sent.find("Continue"));
  const ScreenBuffer during = testing::RenderCallerScreen(sent.substr(0, erased));
  EXPECT_EQ(during.RowText(23).substr(25, 27), " Press <ENTER> to Continue ");
  EXPECT_TRUE(during.At(23, 34).attribute & 0x80);
}

TEST(PressEnter, OnAPlainTerminalThePromptStaysAndOutputFollowsIt) {
  PromptCall call(0);
  call.line.Arrive(1s, "\r");
  PressEnter(call.door);
  const std::string prompt = std::string(27, ' ') + " Press <ENTER> to Continue ";
  EXPECT_EQ(call.line.Sent(), "\r\n" + prompt);
  EXPECT_EQ(call.door.state.CursorRow, 6);
  EXPECT_EQ(call.door.state.CursorCol, 55);
  EXPECT_EQ(call.door.state.NoInputNewline, 0);
}

TEST(PressEnter, AtTheLastRowItMovesDownFirst) {
  PromptCall call(0);
  call.door.state.CursorRow = 23;
  call.line.Arrive(1s, "\r");
  PressEnter(call.door);
  EXPECT_EQ(call.line.Sent().substr(0, 4), "\r\n\r\n");
  EXPECT_EQ(call.door.state.CursorRow, 23);
}

TEST(PressEnter, TypedCharactersAreNotShownAndTheEightyFirstRingsTheBell) {
  PromptCall call(0);
  call.line.Arrive(1s, std::string(81, 'x') + "\r");
  PressEnter(call.door);
  const std::string sent = call.line.Sent();
  EXPECT_EQ(sent.find('x'), std::string::npos);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 1);
}

}  // namespace
}  // namespace quorax
