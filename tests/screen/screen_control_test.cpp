#include "screen/screen_control.h"

#include <gtest/gtest.h>

#include "screen/clreol.h"
#include "screen/display.h"
#include "tests/harness/session_support.h"

namespace quorax {
namespace {

using testing::Csi;
using testing::RemoteSession;

TEST(ClearScreen, BringsTheBackgroundIntoRange) {
  const std::pair<int16_t, int16_t> cases[] = {{0, 0},  {7, 7},  {12, 4}, {20, 4},
                                               {31, 7}, {32, 0}, {-3, 0}};
  for (const auto& [given, expected] : cases) {
    RemoteSession session;
    EXPECT_EQ(ClearBackground(given), expected) << given;
    ClearScreen(session.door, given);
    EXPECT_EQ(session.line.Sent(),
              Csi("1;37;4" + std::string(1, "04261537"[expected]) + "m") + Csi("2J"))
        << given;
  }
}

TEST(ClearScreen, ClearsBothScreensHomesAndRedrawsTheStatusLine) {
  RemoteSession session;
  session.door.caller.NodeNumber = 3;
  WriteText(session.door, "old text", {.fg = 7, .row = 12, .col = 30});
  ClearScreen(session.door, 12);
  const ScreenBuffer& local = session.console.Screen();
  EXPECT_EQ(local.RowText(12), std::string(80, ' '));
  EXPECT_EQ(local.At(1, 1).attribute, 0x4F);
  EXPECT_EQ(local.RowText(24).substr(0, 2), "3 ");
  EXPECT_EQ(local.CursorRow(), 1);
  EXPECT_EQ(local.CursorColumn(), 1);
  EXPECT_EQ(session.door.state.CursorRow, 1);
  EXPECT_EQ(session.door.state.CursorCol, 1);
}

TEST(ClearScreen, PlainTerminalGetsAFormFeedAndLocalModeNothing) {
  RemoteSession session;
  session.door.caller.AnsiTerminal = 0;
  WriteText(session.door, "old", {.fg = 7, .row = 5, .col = 1});
  session.line.ClearSent();
  ClearScreen(session.door, 0);
  EXPECT_EQ(session.line.Sent(), "\f");
  EXPECT_EQ(session.console.Screen().RowText(5), std::string(80, ' '));

  session.line.ClearSent();
  session.door.caller.LocalMode = 1;
  ClearScreen(session.door, 0);
  EXPECT_EQ(session.line.Sent(), "");
}

TEST(NewLines, PastRow23TheCallerGetsOneMoreLineEnd) {
  RemoteSession session;
  session.door.state.CursorRow = 22;
  session.door.state.CursorCol = 17;
  NewLines(session.door, 2);
  EXPECT_EQ(session.line.Sent(), "\r\n\r\n\r\n");
  EXPECT_EQ(session.door.state.CursorRow, 23);
  EXPECT_EQ(session.door.state.CursorCol, 1);
}

TEST(NewLines, NoExtraLineEndAfterABareEnter) {
  RemoteSession session;
  session.door.state.CursorRow = 22;
  session.door.state.InputLine = "\r";
  NewLines(session.door, 2);
  EXPECT_EQ(session.line.Sent(), "\r\n\r\n");
}

TEST(NewLines, CountBelowOneDoesNothing) {
  RemoteSession session;
  session.door.state.CursorCol = 9;
  NewLines(session.door, 0);
  NewLines(session.door, -4);
  EXPECT_EQ(session.line.Sent(), "");
  EXPECT_EQ(session.door.state.CursorCol, 9);
}

TEST(NewLines, ScrollsOnlyTheLocalTextWindow) {
  RemoteSession session;
  session.door.caller.LocalMode = 1;
  session.console.PutText(24, 1, "status", 0x70);
  WriteText(session.door, "top", {.fg = 7, .row = 1, .col = 1});
  WriteText(session.door, "bottom", {.fg = 7, .row = 23, .col = 1});
  NewLines(session.door, 1);
  const ScreenBuffer& local = session.console.Screen();
  EXPECT_EQ(local.RowText(22).substr(0, 6), "bottom");
  EXPECT_EQ(local.RowText(24).substr(0, 6), "status");
  EXPECT_EQ(session.line.Sent(), "");
  EXPECT_EQ(session.door.state.CursorRow, 23);
}

TEST(ClearToLineEnd, PositionsErasesAndPositionsAgain) {
  RemoteSession session;
  ClearToLineEnd(session.door, 5, 10, 1);
  const std::string position = Csi("5;10f") + Csi("0;30;40m") + Csi("0m");
  EXPECT_EQ(session.line.Sent(), position + Csi("1;37;44m") + Csi("0K") + position);
  EXPECT_EQ(session.door.state.CursorRow, 5);
  EXPECT_EQ(session.door.state.CursorCol, 10);
}

TEST(ClearToLineEnd, PlainTerminalStillGetsTheErase) {
  RemoteSession session;
  session.door.caller.AnsiTerminal = 0;
  ClearToLineEnd(session.door, 5, 10, 0);
  EXPECT_EQ(session.line.Sent(), Csi("1;37;40m") + Csi("0K"));
}

TEST(ClearToLineEnd, OutsideTheTextAreaDoesNothing) {
  const std::pair<int16_t, int16_t> positions[] = {{24, 1}, {0, 1}, {5, 0}, {5, 81}};
  for (const auto& [row, col] : positions) {
    RemoteSession session;
    session.console.PutText(24, 1, "status", 0x70);
    ClearToLineEnd(session.door, row, col, 0);
    EXPECT_EQ(session.line.Sent(), "");
    EXPECT_EQ(session.console.Screen().RowText(24).substr(0, 6), "status");
  }
}

TEST(ClearToLineEnd, ErasesTheLocalLineWithoutScrolling) {
  RemoteSession session;
  WriteText(session.door, "keep me", {.fg = 7, .row = 22, .col = 1});
  WriteText(session.door, "erase from here", {.fg = 7, .row = 23, .col = 1});
  ClearToLineEnd(session.door, 23, 7, 0);
  const ScreenBuffer& local = session.console.Screen();
  EXPECT_EQ(local.RowText(22).substr(0, 7), "keep me");
  EXPECT_EQ(testing::ScreenRows(local)[22], "erase");
  EXPECT_EQ(local.CursorRow(), 23);
  EXPECT_EQ(local.CursorColumn(), 7);
  testing::ExpectSameCells(testing::RenderCallerScreen(session.line.Sent()), local, 1, 23);
}

TEST(ClearToLineEnd, LocalModeMovesTheOutputPositionToo) {
  RemoteSession session;
  session.door.caller.LocalMode = 1;
  ClearToLineEnd(session.door, 7, 3, 0);
  EXPECT_EQ(session.door.state.CursorRow, 7);
  EXPECT_EQ(session.door.state.CursorCol, 3);
  EXPECT_EQ(session.line.Sent(), "");
}

}  // namespace
}  // namespace quorax
