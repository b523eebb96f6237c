#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// The UTF-8 probe at row 12, column 1, and what blanks it again (`blanks` cells) and puts the
// cursor back at `back`.
std::string ProbeAt(std::string_view place, int blanks, std::string_view back) {
  return Csi(std::string(place) + "H") + "\xc3\xa9" + kPositionRequest +
         Csi(std::string(place) + "H") + std::string(static_cast<std::size_t>(blanks), ' ') +
         Csi(std::string(back) + "H");
}

TEST(DetectTerminal, AnAnswerToTheFirstRequestEndsTheDetectionWithoutASecondRequest) {
  OpenedCall call;
  call.line.Arrive(300ms, Csi("12;1R"));
  call.line.Arrive(DelayLength(2) + 100ms, Csi("12;3R"));
  DetectTerminal(call.door);
  EXPECT_EQ(call.door.caller.AnsiTerminal, -1);
  EXPECT_EQ(call.line.Sent(), kPositionRequest + ProbeAt("12;1", 2, "12;1"));
  EXPECT_EQ(call.clock.Now(), DelayLength(2) + 100ms);
  EXPECT_EQ(call.line.ReadByte(), 0);
}

TEST(DetectTerminal, TheUtf8ProbeTellsTheCharacterSetByTheColumnTheCursorReached) {
  const auto probeSent = DelayLength(2);
  const struct {
    const char* name;
    std::vector<std::pair<std::chrono::milliseconds, std::string>> replies;
    bool utf8;
    std::chrono::milliseconds ended;
  } cases[] = {
      {"one column: UTF-8", {{probeSent + 50ms, Csi("12;2R")}}, true, probeSent + 50ms},
      {"two columns: a byte terminal", {{probeSent + 50ms, Csi("12;3R")}}, false, probeSent + 50ms},
      {"no answer", {}, false, 2 * DelayLength(2)},
      {"a reply split over reads",
       {{probeSent + 50ms, "\x1b[1"}, {probeSent + 400ms, "2;"}, {probeSent + 700ms, "2R"}},
       true,
       probeSent + 700ms},
      {"typing around the reply",
       {{probeSent + 50ms, "x\xc3" + Csi("12;2R") + "y"}},
       true,
       probeSent + 50ms},
      {"another row", {{probeSent + 50ms, Csi("13;2R")}}, false, probeSent + 50ms},
      {"a reply after the two seconds",
       {{probeSent + DelayLength(2) + 1ms, Csi("12;2R")}},
       false,
       2 * DelayLength(2)},
  };
  for (const auto& c : cases) {
    OpenedCall call;
    call.line.Arrive(300ms, Csi("12;1R"));
    for (const auto& [at, bytes] : c.replies) call.line.Arrive(at, bytes);
    DetectTerminal(call.door);
    EXPECT_EQ(call.line.SpeaksUtf8(), c.utf8) << c.name;
    EXPECT_EQ(call.line.Sent(), kPositionRequest + ProbeAt("12;1", c.utf8 ? 1 : 2, "12;1"))
        << c.name;
    EXPECT_EQ(call.clock.Now(), c.ended) << c.name;
  }
}

// A caller who streams without a gap, a byte every millisecond for ten seconds, from the
// moment the probe has gone out.
void FloodFrom(OpenedCall& call, std::chrono::milliseconds start) {
  call.line.TakeTimePerByte(1ms);
  for (auto at = start; at < start + 10s; at += 1ms) call.line.Arrive(at, "x");
}

TEST(DetectTerminal, AFloodDuringTheProbeEndsItAtItsDeadlineLikeSilence) {
  const auto probeSent = DelayLength(2);
  OpenedCall call;
  call.line.Arrive(300ms, Csi("12;1R"));
  FloodFrom(call, probeSent + 1ms);
  DetectTerminal(call.door);
  EXPECT_FALSE(call.line.SpeaksUtf8());
  EXPECT_EQ(call.door.caller.AnsiTerminal, -1);
  // The deadline, and at most one bounded piece of reading begun before it.
  EXPECT_GE(call.clock.Now(), 2 * DelayLength(2));
  EXPECT_LE(call.clock.Now(), 2 * DelayLength(2) + 100ms);
}

TEST(DetectTerminal, AHangUpDuringAFloodEndsTheCall) {
  const auto probeSent = DelayLength(2);
  // The simulated detection's wait cannot end at the signal as the real one does: it ends at
  // its deadline.
  const struct {
    const char* name;
    std::chrono::milliseconds floodFrom;
    std::chrono::milliseconds hangUpAt;
    std::chrono::milliseconds endedBy;
  } cases[] = {
      {"during the detection", 0ms, 1s, DelayLength(2) + 100ms},
      {"during the probe", probeSent + 1ms, probeSent + 500ms, probeSent + 600ms},
  };
  for (const auto& c : cases) {
    OpenedCall call;
    call.line.Arrive(300ms, Csi("12;1R"));
    FloodFrom(call, c.floodFrom);
    call.dos.SignalHangupAt(call.clock, c.hangUpAt);
    EXPECT_EQ(ExitCodeOf([&] { DetectTerminal(call.door); }), kExitDoorDone) << c.name;
    EXPECT_LE(call.clock.Now(), c.endedBy) << c.name;
  }
}

TEST(DetectTerminal, TheProbeLeavesACp437CallersScreenAsItWas) {
  const std::string bbsScreen = Csi("2J") + Csi("5;3H") + "Welcome to \xcd\xcd Springfield" +
                                Csi("12;1H") + "Door loading...";
  OpenedCall call;
  call.line.Arrive(300ms, Csi("12;16R"));
  call.line.Arrive(DelayLength(2) + 50ms, Csi("12;18R"));
  DetectTerminal(call.door);
  EXPECT_FALSE(call.line.SpeaksUtf8());
  const ScreenBuffer before = testing::RenderCallerScreen(bbsScreen);
  const ScreenBuffer after = testing::RenderCallerScreen(bbsScreen + call.line.Sent());
  testing::ExpectSameCells(before, after, 1, 25);
  EXPECT_EQ(after.CursorRow(), 12);
  EXPECT_EQ(after.CursorColumn(), 16);
}

TEST(DetectTerminal, ACursorAtTheRowsEndIsProbedAtTheRowsStart) {
  OpenedCall call;
  call.line.Arrive(300ms, Csi("7;80R"));
  call.line.Arrive(DelayLength(2) + 50ms, Csi("7;2R"));
  DetectTerminal(call.door);
  EXPECT_TRUE(call.line.SpeaksUtf8());
  EXPECT_EQ(call.line.Sent(), kPositionRequest + ProbeAt("7;1", 1, "7;80"));
}

TEST(DetectTerminal, TheCommandLineWordsChooseWithoutAsking) {
  const struct {
    const char* commandLine;
    bool answers;
    bool utf8;
  } cases[] = {
      {"quorax.cfg UTF8", true, true},
      {"quorax.cfg utf8", false, true},
      {"quorax.cfg CP437", true, false},
      {"quorax.cfg Cp437", false, false},
  };
  for (const auto& c : cases) {
    testing::BbsCall call;
    call.dos.commandLine = c.commandLine;
    OpenDoor(call.door);
    if (c.answers) call.line.Arrive(300ms, Csi("12;1R"));
    DetectTerminal(call.door);
    EXPECT_EQ(call.line.SpeaksUtf8(), c.utf8) << c.commandLine;
    const std::string requests = c.answers ? kPositionRequest : kPositionRequest + kPositionRequest;
    EXPECT_EQ(call.line.Sent(), requests) << c.commandLine;
  }
}

TEST(DetectTerminal, ATerminalThatAnswersWithoutAReportIsNotProbed) {
  OpenedCall call;
  call.line.Arrive(500ms, "ab[c");
  DetectTerminal(call.door);
  EXPECT_EQ(call.door.caller.AnsiTerminal, -1);
  EXPECT_FALSE(call.line.SpeaksUtf8());
  EXPECT_EQ(call.line.Sent(), kPositionRequest);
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
