#include "platform/view/local_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "terminal/font8x8.h"
#include "terminal/key_codes.h"
#include "tests/harness/scripted_keys.h"
#include "tests/harness/simulated_clock.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using testing::ExtendedKey;

class LocalConsoleTest : public ::testing::Test {
 protected:
  // Fills every row with its own letter ('A' for row 1) so that moves and scrolls show.
  void FillRowsWithLetters() {
    for (int row = 1; row <= kScreenRows; ++row) {
      console.PutText(row, 1, std::string(kScreenColumns, static_cast<char>('A' + row - 1)), 0x07);
    }
  }

  std::string Row(int row) const { return console.Screen().RowText(row); }

  testing::SimulatedClock clock;
  testing::ScriptedKeys keys{clock};
  LocalConsole console{keys};
};

TEST_F(LocalConsoleTest, PrintsInTheChosenColourAtTheCursor) {
  console.LocalColour(30, 1);
  console.LocalLocate(3, 10, 1);
  console.LocalPrint("Hi", false);
  EXPECT_EQ(Row(3).substr(9, 2), "Hi");
  EXPECT_EQ(console.Screen().At(3, 10).attribute, 0x9E);
  EXPECT_EQ(console.LocalColumn(), 12);
  EXPECT_EQ(console.LocalRow(), 3);
}

TEST_F(LocalConsoleTest, StartsATextThatDoesNotFitOnTheNextLine) {
  console.LocalLocate(5, 75, 1);
  console.LocalPrint("HELLO WORLD", false);
  EXPECT_EQ(Row(5), std::string(kScreenColumns, ' '));
  EXPECT_EQ(Row(6).substr(0, 11), "HELLO WORLD");
  EXPECT_EQ(console.LocalRow(), 6);
  EXPECT_EQ(console.LocalColumn(), 12);
}

TEST_F(LocalConsoleTest, KeepsATextThatJustFitsOnItsLine) {
  console.LocalLocate(5, 75, 1);
  console.LocalPrint("ABCDEF", true);
  EXPECT_EQ(Row(5).substr(74), "ABCDEF");
  EXPECT_EQ(console.LocalRow(), 6);
  EXPECT_EQ(console.LocalColumn(), 1);
}

TEST_F(LocalConsoleTest, LineEndAtTheWindowBottomScrollsOnlyTheWindow) {
  FillRowsWithLetters();
  console.SetTextWindow(1, 23);
  console.LocalLocate(23, 1, 1);
  console.LocalPrint("LAST", true);
  EXPECT_EQ(Row(1), std::string(kScreenColumns, 'B'));
  EXPECT_EQ(Row(22).substr(0, 5), "LASTW");
  EXPECT_EQ(Row(23), std::string(kScreenColumns, ' '));
  EXPECT_EQ(Row(24), std::string(kScreenColumns, 'X'));
  EXPECT_EQ(Row(25), std::string(kScreenColumns, 'Y'));
  EXPECT_EQ(console.LocalRow(), 23);
  EXPECT_EQ(console.LocalColumn(), 1);
}

TEST_F(LocalConsoleTest, WrappingATextAtTheWindowBottomScrollsTheWindow) {
  FillRowsWithLetters();
  console.SetTextWindow(1, 23);
  console.LocalLocate(23, 78, 1);
  console.LocalPrint("TOO LONG", false);
  EXPECT_EQ(Row(22), std::string(kScreenColumns, 'W'));
  EXPECT_EQ(Row(23).substr(0, 9), "TOO LONG ");
  EXPECT_EQ(Row(24), std::string(kScreenColumns, 'X'));
}

TEST_F(LocalConsoleTest, FullLineWithLineEndTakesOneLine) {
  console.LocalLocate(3, 1, 1);
  console.LocalPrint(std::string(kScreenColumns, '='), true);
  EXPECT_EQ(console.LocalRow(), 4);
  EXPECT_EQ(console.LocalColumn(), 1);
  console.LocalPrint("next", false);
  EXPECT_EQ(Row(4).substr(0, 4), "next");
}

TEST_F(LocalConsoleTest, PrintingWrapsEvenWhenTheCallersStreamTurnedWrapOff) {
  console.ConsoleWrite("\x1b[?7l");
  console.LocalLocate(3, 1, 1);
  console.LocalPrint(std::string(kScreenColumns, '=') + "tail", false);
  EXPECT_EQ(Row(3), std::string(kScreenColumns, '='));
  EXPECT_EQ(Row(4).substr(0, 4), "tail");
  // The stream itself still does not wrap.
  console.LocalLocate(6, 79, 1);
  console.ConsoleWrite("abc");
  EXPECT_EQ(Row(6).substr(78), "ac");
  EXPECT_EQ(Row(7).substr(0, 1), " ");
}

TEST_F(LocalConsoleTest, BackspaceFromColumnOneGoesToTheEndOfThePreviousRow) {
  FillRowsWithLetters();
  console.LocalLocate(10, 1, 1);
  const ScreenPosition position = console.LocalBackspace();
  EXPECT_EQ(position.row, 9);
  EXPECT_EQ(position.col, kScreenColumns);
  EXPECT_EQ(console.Screen().At(9, 80).character, ' ');
  EXPECT_EQ(console.Screen().At(9, 79).character, 'I');
  EXPECT_EQ(console.Screen().At(10, 1).character, 'J');
  EXPECT_EQ(console.LocalRow(), 9);
  EXPECT_EQ(console.LocalColumn(), kScreenColumns);
}

TEST_F(LocalConsoleTest, BackspaceMovesLeftWithinARowAndStopsAtTheTopLeft) {
  FillRowsWithLetters();
  console.LocalLocate(4, 5, 1);
  const ScreenPosition left = console.LocalBackspace();
  EXPECT_EQ(left.row, 4);
  EXPECT_EQ(left.col, 4);
  EXPECT_EQ(Row(4).substr(0, 5), "DDD D");
  console.LocalLocate(1, 1, 1);
  const ScreenPosition corner = console.LocalBackspace();
  EXPECT_EQ(corner.row, 1);
  EXPECT_EQ(corner.col, 1);
}

TEST_F(LocalConsoleTest, BackspaceAfterTheLastColumnBlanksThatColumn) {
  console.LocalLocate(3, 75, 1);
  console.LocalPrint("ABCDEF", false);
  const ScreenPosition position = console.LocalBackspace();
  EXPECT_EQ(position.row, 3);
  EXPECT_EQ(position.col, kScreenColumns);
  EXPECT_EQ(Row(3).substr(74), "ABCDE ");
  console.LocalPrint("f", false);
  EXPECT_EQ(Row(3).substr(74), "ABCDEf");
  EXPECT_EQ(Row(4).substr(0, 1), " ");
}

TEST_F(LocalConsoleTest, ClearTextWindowBlanksOnlyTheWindowAndHomesTheCursor) {
  FillRowsWithLetters();
  console.SetTextWindow(1, 23);
  console.LocalColour(7, 1);
  console.LocalLocate(12, 40, 1);
  console.ClearTextWindow();
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(Row(row), std::string(kScreenColumns, ' '));
  EXPECT_EQ(console.Screen().At(23, 80).attribute, 0x17);
  EXPECT_EQ(Row(24), std::string(kScreenColumns, 'X'));
  EXPECT_EQ(console.LocalRow(), 1);
  EXPECT_EQ(console.LocalColumn(), 1);
}

TEST_F(LocalConsoleTest, CopyScreenPutsTheCharacterLowAndTheAttributeHigh) {
  console.PutText(1, 1, "A", 0x1E);
  console.PutText(2, 3, "b", 0xCF);
  console.PutText(25, 80, "z", 0x70);
  std::array<int16_t, kScreenCells> cells{};
  console.CopyScreen(cells, 0, 0);
  EXPECT_EQ(static_cast<uint16_t>(cells[0]), 0x1E41);
  EXPECT_EQ(static_cast<uint16_t>(cells[1]), 0x0720);
  EXPECT_EQ(static_cast<uint16_t>(cells[kScreenColumns + 2]), 0xCF62);
  EXPECT_EQ(static_cast<uint16_t>(cells[kScreenCells - 1]), 0x707A);
}

TEST_F(LocalConsoleTest, ConsoleWriteRendersAnsiAndSoundsTheBell) {
  console.ConsoleWrite("\x1b[2;3H\x1b[1;31mOK\a");
  EXPECT_EQ(Row(2).substr(2, 2), "OK");
  EXPECT_EQ(console.Screen().At(2, 3).attribute, 0x0C);
  EXPECT_EQ(console.Screen().At(2, 5).character, ' ');
  EXPECT_EQ(keys.BellCount(), 1);
}

TEST_F(LocalConsoleTest, ConsoleLineFeedAtTheWindowBottomKeepsTheStatusRows) {
  FillRowsWithLetters();
  console.SetTextWindow(1, 23);
  console.ConsoleWrite("\x1b[23;1H\r\n");
  EXPECT_EQ(Row(22), std::string(kScreenColumns, 'W'));
  EXPECT_EQ(Row(23), std::string(kScreenColumns, ' '));
  EXPECT_EQ(Row(24), std::string(kScreenColumns, 'X'));
}

TEST_F(LocalConsoleTest, LocateHidesAndShowsTheCursorAndShowsTheScreenWhenAsked) {
  const int shownBefore = keys.ShowCount();
  console.LocalLocate(30, 90, 0);
  EXPECT_FALSE(console.Screen().CursorVisible());
  EXPECT_EQ(console.LocalRow(), kScreenRows);
  EXPECT_EQ(console.LocalColumn(), kScreenColumns);
  console.LocalLocate(2, 2, 1);
  EXPECT_TRUE(console.Screen().CursorVisible());
  EXPECT_EQ(keys.ShowCount(), shownBefore);
  console.ShowChanges();
  EXPECT_EQ(keys.ShowCount(), shownBefore + 1);
}

TEST_F(LocalConsoleTest, ManyWritesAreShownOnceAndNothingUnchangedIsShownAgain) {
  const int shownBefore = keys.ShowCount();
  console.ConsoleWrite("\x1b[5;5Hone");
  console.LocalPrint("two", true);
  console.PutText(9, 1, "three", 0x1E);
  console.ShowChanges();
  console.ShowChanges();
  EXPECT_EQ(keys.ShowCount(), shownBefore + 1);
}

struct AttributeCase {
  int fg;
  int bg;
  uint8_t attribute;
  int splitFg;
  int splitBg;
};

void PrintTo(const AttributeCase& c, std::ostream* out) {
  *out << "fg " << c.fg << " bg " << c.bg;
}

class AttributeTest : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeTest, MakesAndSplitsTheAttributeByte) {
  const AttributeCase& c = GetParam();
  EXPECT_EQ(MakeAttribute(c.fg, c.bg), c.attribute);
  const ColourPair split = SplitAttribute(c.attribute);
  EXPECT_EQ(split.fg, c.splitFg);
  EXPECT_EQ(split.bg, c.splitBg);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeTest,
    ::testing::Values(AttributeCase{7, 0, 0x07, 7, 0}, AttributeCase{15, 1, 0x1F, 15, 1},
                      AttributeCase{0, 7, 0x70, 0, 7}, AttributeCase{16, 0, 0x80, 16, 0},
                      AttributeCase{28, 0, 0x8C, 28, 0}, AttributeCase{31, 4, 0xCF, 31, 4},
                      // Backgrounds 8-15 reach the blink bit, as the attribute formula has it.
                      AttributeCase{7, 9, 0x97, 23, 1}, AttributeCase{12, 15, 0xFC, 28, 7},
                      // Only bits 0-4 of the foreground count.
                      AttributeCase{33, 2, 0x21, 1, 2}));

TEST_F(LocalConsoleTest, DrawsErrorInBigLettersWithoutTouchingClearBits) {
  for (int row = 1; row <= kScreenRows; ++row) {
    console.PutText(row, 1, std::string(kScreenColumns, '.'), 0x07);
  }
  console.DrawBigText("ERROR!", "#", 8, 20, 0xCF);
  const std::string text = "ERROR!";
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenColumns; ++col) {
      bool set = false;
      if (row >= 8 && row <= 15 && col >= 20 && col <= 67) {
        const auto& glyph = Font8x8Glyph(static_cast<uint8_t>(text[(col - 20) / 8]));
        set = (glyph[row - 8] & (0x80 >> ((col - 20) % 8))) != 0;
      }
      const Cell expected = set ? Cell{'#', 0xCF} : Cell{'.', 0x07};
      ASSERT_EQ(console.Screen().At(row, col), expected) << row << "," << col;
    }
  }
  EXPECT_EQ(console.Screen().At(8, 20), (Cell{'#', 0xCF}));
  EXPECT_EQ(Row(14).substr(19, 48), "#######.#.....#.#.....#..#####..#.....#....#....");
}

TEST_F(LocalConsoleTest, DrawsBigTextInFullBlocksWithoutAFillAndClipsAtTheEdge) {
  console.DrawBigText("I", "", 24, 76, 0x0E);
  EXPECT_EQ(console.Screen().At(24, 77), (Cell{0xDB, 0x0E}));
  EXPECT_EQ(console.Screen().At(25, 79), (Cell{0xDB, 0x0E}));
  EXPECT_EQ(console.Screen().At(25, 80).character, ' ');
}

TEST_F(LocalConsoleTest, DrawsNothingForBigTextFarOffTheScreen) {
  const ScreenBuffer before = console.Screen();
  console.DrawBigText("ERROR!", "#", std::numeric_limits<int>::max(), 1, 0xCF);
  console.DrawBigText("ERROR!", "#", 1, std::numeric_limits<int>::max() - 3, 0xCF);
  console.DrawBigText("ERROR!", "#", std::numeric_limits<int>::min(), -40, 0xCF);
  EXPECT_EQ(console.Screen().Cells(), before.Cells());
  // Only the letters that reach the screen are drawn, however long the text.
  console.DrawBigText(std::string(1 << 20, 'I'), "", 1, -3, 0x0E);
  EXPECT_EQ(console.Screen().At(1, 1), (Cell{0xDB, 0x0E}));
  EXPECT_EQ(console.Screen().At(1, 80), (Cell{0xDB, 0x0E}));
}

TEST_F(LocalConsoleTest, ReadsScriptedKeysWhenTheirMomentHasCome) {
  keys.Press(0ms, "a");
  keys.Press(0ms, ExtendedKey(scan_code::kF3));
  keys.Press(5s, "\r");
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.ReadLocalKey(), "a");
  EXPECT_EQ(console.ReadLocalKey(), std::string("\0\x3D", 2));
  EXPECT_FALSE(console.KeyWaiting());
  EXPECT_EQ(console.ReadLocalKey(), "");
  clock.Advance(5s);
  EXPECT_EQ(console.ReadLocalKey(), "\r");
}

TEST(LocalConsoleView, IsHeadlessUntilATerminalIsAttachedWhichShowsTheBufferAtOnce) {
  testing::SimulatedClock clock;
  testing::ScriptedKeys keys{clock};
  keys.Press(0ms, "k");
  LocalConsole console;
  console.PutText(2, 3, "EARLY", 0x1E);
  EXPECT_FALSE(console.KeyWaiting());
  EXPECT_EQ(console.ReadLocalKey(), "");

  console.AttachTerminal(keys);
  EXPECT_EQ(keys.ShowCount(), 1);
  EXPECT_EQ(console.Screen().RowText(2).substr(2, 5), "EARLY");
  EXPECT_EQ(&console.Terminal(), &keys);
  EXPECT_EQ(console.ReadLocalKey(), "k");
  console.LocalBell();
  EXPECT_EQ(keys.BellCount(), 1);
}

}  // namespace
}  // namespace quorax
