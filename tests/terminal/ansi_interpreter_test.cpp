/*
 * Feeds byte streams to the ANSI interpreter and checks the character grid that results: cell
 * contents, cell attributes and the cursor. The first test and the table get a finished screen
 * from RenderCallerScreen; the others build their own ScreenBuffer, because they change it between
 * writes, split the stream or set a text window. An interpreter draws into the buffer it is
 * constructed with, so the buffer is declared first. Rows and columns count from 1, and attributes
 * are PC text bytes: foreground in the low four bits, background in bits 4 to 6, blink in bit 7.
 */
#include "terminal/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/screen_text.h"

namespace quorax {
namespace {

using testing::kEsc;
using testing::RenderCallerScreen;

// ANSI and the PC number their colours differently, so the expected byte is not a copy of the SGR
// digits. Yellow (33) is PC colour 6, bold adds 8 to make 0xE, and blue background (44) is PC
// colour 1 in the high half: 0x1E.
TEST(AnsiInterpreter, PositionsColouredTextAfterClearingTheScreen) {
  const std::string stream =
      std::string{kEsc} + "[2J" + kEsc + "[5;10f" + kEsc + "[1;33;44m" + "Hello" + kEsc + "[0m";
  const ScreenBuffer screen = RenderCallerScreen(stream);
  // RowText gives a string indexed from 0, so screen column 10 is offset 9.
  EXPECT_EQ(screen.RowText(5).substr(9, 5), "Hello");
  for (int col = 10; col < 15; ++col) EXPECT_EQ(screen.At(5, col).attribute, 0x1E);
  // The stream's closing reset would give 0x07 too, so this alone does not prove the two colours
  // separate; the next test does.
  EXPECT_EQ(screen.Attribute(), 0x07);
}

// The interpreter remembers its own SGR state between writes and must neither read nor change the
// attribute held by the screen. If the two were shared, console printing would recolour the
// stream's text, and the other way round.
TEST(AnsiInterpreter, KeepsItsColoursApartFromTheConsolePrintColour) {
  ScreenBuffer screen;
  AnsiInterpreter ansi(screen);
  ansi.Write(std::string{kEsc} + "[1;33;44m");
  // Set between two writes: a letter drawn afterwards in 0x0F would mean the interpreter had taken
  // up the screen's colour.
  screen.SetAttribute(0x0F);
  ansi.Write("A");
  EXPECT_EQ(screen.At(1, 1).attribute, 0x1E);
  EXPECT_EQ(screen.Attribute(), 0x0F);
  // SGR codes add to the state left by earlier writes. Blink gives 0x80, the blue background stays
  // as 0x10, and red (PC colour 4) with the bold still in force gives 0x0C, together 0x9C.
  ansi.Write(std::string{kEsc} + "[5;31m" + "B");
  EXPECT_EQ(screen.At(1, 2).attribute, 0x9C);
  // Reverse swaps only the three colour bits on each side. Red 4 goes to the background and blue 1
  // to the foreground, while blink 0x80 and bold 0x08 stay where they are: 0x80 + 0x40 + 0x08 +
  // 0x01 = 0xC9.
  ansi.Write(std::string{kEsc} + "[7m" + "C");
  EXPECT_EQ(screen.At(1, 3).attribute, 0xC9);
}

// A stream with "^" standing for ESC.
std::string Stream(std::string text) {
  // Every caret is replaced, so a table stream cannot hold a literal one. The text is taken by
  // value and edited in place.
  for (char& c : text) {
    if (c == '^') c = kEsc;
  }
  return text;
}

struct CellCheck {
  int row;
  int col;
  // Unsigned, so that upper-half bytes such as 0xC9 compare as 201 and not as a negative char.
  uint8_t character;
  int attribute;  // -1: any
};

struct AnsiCase {
  const char* name;
  // A C string, so a stream ends at its first NUL and cannot test that byte.
  const char* stream;  // "^" is ESC
  int row;             // where the cursor ends
  int col;
  std::vector<CellCheck> cells;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AnsiCase. It makes a failure show the case name instead of a dump of the struct.
void PrintTo(const AnsiCase& c, std::ostream* out) {
  *out << c.name;
}

class AnsiInterpreterTest : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiInterpreterTest, RendersTheStream) {
  const AnsiCase& c = GetParam();
  const ScreenBuffer screen = RenderCallerScreen(Stream(c.stream));
  // The cursor is checked in every case, even when the cell list is empty. It also shows when
  // wrapping happens: after a character in column 80 the wrap waits for the next character, so
  // switching wrap off in between keeps that character in column 80.
  EXPECT_EQ(screen.CursorRow(), c.row);
  EXPECT_EQ(screen.CursorColumn(), c.col);
  for (const CellCheck& check : c.cells) {
    const Cell& cell = screen.At(check.row, check.col);
    EXPECT_EQ(cell.character, check.character) << check.row << "," << check.col;
    if (check.attribute >= 0) {
      EXPECT_EQ(cell.attribute, check.attribute) << check.row << "," << check.col;
    }
  }
}

// GoogleTest builds test names from this, so the name fields must be unique and hold only letters,
// digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<AnsiCase>& info) {
  return info.param.name;
}

// Some rows need working out. Reverse is applied after the colours are chosen: "7" then "34" puts
// blue in the background and black in front, 0x10. A tab from column 2 goes to column 9, and a
// line feed keeps its column, so X on row 25 moves to row 24 and the cursor stays in column 2.
// Long argument lists differ by command: SGR obeys all of them, so 31 after 29 ones gives 0x0C,
// while a position takes the first two and ignores the rest.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiInterpreterTest,
    ::testing::Values(
        AnsiCase{"CupRowAndColumn", "^[3;4HX", 3, 5, {{3, 4, 'X', 0x07}}},
        AnsiCase{"HvpRowAndColumn", "^[7;9fX", 7, 10, {{7, 9, 'X', -1}}},
        AnsiCase{"CupClampsToTheScreen", "^[99;99H", 25, 80, {}},
        AnsiCase{"CupZeroMeansOne", "^[0;0H", 1, 1, {}},
        AnsiCase{"CupRowOnly", "^[5;1H^[6H", 6, 1, {}},
        AnsiCase{"CupColumnOnly", "^[;7H", 1, 7, {}},
        AnsiCase{"CupHugeArgumentsAreCapped", "^[99999999999999;99999999999999H", 25, 80, {}},
        AnsiCase{"CursorUp", "^[5;5H^[2A", 3, 5, {}},
        AnsiCase{"CursorUpStopsAtTheTop", "^[5;5H^[10A", 1, 5, {}},
        AnsiCase{"CursorDownByOne", "^[5;5H^[B", 6, 5, {}},
        AnsiCase{"CursorDownStopsAtTheBottom", "^[5;5H^[99B", 25, 5, {}},
        AnsiCase{"CursorForward", "^[5;5H^[3C", 5, 8, {}},
        AnsiCase{"CursorForwardStopsAtColumn80", "^[5;5H^[99C", 5, 80, {}},
        AnsiCase{"CursorBack", "^[5;5H^[2D", 5, 3, {}},
        AnsiCase{"CursorBackStopsAtColumn1", "^[5;5H^[99D", 5, 1, {}},
        AnsiCase{"SaveAndRestore", "^[5;6H^[s^[10;10HX^[uY", 5, 7, {{5, 6, 'Y', -1}}},
        AnsiCase{"EraseDisplayHomes", "^[10;10HX^[2J", 1, 1, {{10, 10, ' ', -1}}},
        AnsiCase{"EraseDisplayInTheCurrentColour", "X^[44m^[2J", 1, 1, {{1, 1, ' ', 0x17}}},
        AnsiCase{
            "EraseBelow", "^[4;1HAB^[5;5HX^[5;5H^[J", 5, 5, {{4, 1, 'A', -1}, {5, 5, ' ', -1}}},
        AnsiCase{"EraseLineToTheEnd",
                 "^[3;1HABCDEF^[3;3H^[K",
                 3,
                 3,
                 {{3, 2, 'B', -1}, {3, 3, ' ', -1}, {3, 6, ' ', -1}}},
        AnsiCase{"EraseLineToTheCursor",
                 "ABCDEF^[1;3H^[1K",
                 1,
                 3,
                 {{1, 1, ' ', -1}, {1, 3, ' ', -1}, {1, 4, 'D', -1}}},
        AnsiCase{"EraseWholeLine", "ABCDEF^[1;3H^[2K", 1, 3, {{1, 1, ' ', -1}, {1, 6, ' ', -1}}},
        AnsiCase{"SgrBoldColours", "^[1;33;44mX", 1, 2, {{1, 1, 'X', 0x1E}}},
        AnsiCase{"SgrBlinkRed", "^[5;31mX", 1, 2, {{1, 1, 'X', 0x84}}},
        AnsiCase{"SgrReverse", "^[7mX", 1, 2, {{1, 1, 'X', 0x70}}},
        AnsiCase{"SgrReverseKeepsColoursSwapped", "^[7m^[34mX", 1, 2, {{1, 1, 'X', 0x10}}},
        AnsiCase{"SgrResetAfterColours", "^[1;5;37;41m^[0mX", 1, 2, {{1, 1, 'X', 0x07}}},
        AnsiCase{"SgrEmptyResets", "^[1;31m^[mX", 1, 2, {{1, 1, 'X', 0x07}}},
        AnsiCase{"SgrResetEndsReverse", "^[7m^[0mX", 1, 2, {{1, 1, 'X', 0x07}}},
        AnsiCase{"SgrColoursOfAnsiNumbers",
                 "^[30;47mA^[32;45mB^[36;41mC^[33;46mD",
                 1,
                 5,
                 {{1, 1, 'A', 0x70}, {1, 2, 'B', 0x52}, {1, 3, 'C', 0x43}, {1, 4, 'D', 0x36}}},
        AnsiCase{"SgrBrightWhiteOnRedBlinking", "^[1;5;37;41mX", 1, 2, {{1, 1, 'X', 0xCF}}},
        AnsiCase{"WrapsAfterColumn80", "^[1;80HAB", 2, 2, {{1, 80, 'A', -1}, {2, 1, 'B', -1}}},
        AnsiCase{"NoWrapKeepsColumn80",
                 "^[?7l^[1;79HABCD",
                 1,
                 80,
                 {{1, 79, 'A', -1}, {1, 80, 'D', -1}, {2, 1, ' ', -1}}},
        AnsiCase{"WrapOnAgain", "^[?7l^[?7h^[1;80HAB", 2, 2, {{2, 1, 'B', -1}}},
        AnsiCase{
            "CursorPositionRequestIgnored", "AB^[6nC", 1, 4, {{1, 3, 'C', -1}, {1, 4, ' ', -1}}},
        AnsiCase{"UpperHalfIsPrintable",
                 "\xC9\xCD\xBB\xFF",
                 1,
                 5,
                 {{1, 1, 0xC9, -1}, {1, 2, 0xCD, -1}, {1, 3, 0xBB, -1}, {1, 4, 0xFF, -1}}},
        AnsiCase{
            "ControlBytesArePrintable", "\x01\x1A", 1, 3, {{1, 1, 0x01, -1}, {1, 2, 0x1A, -1}}},
        AnsiCase{"LineFeedAtTheBottomScrolls",
                 "TOP^[25;1HX\n",
                 25,
                 2,
                 {{1, 1, ' ', -1}, {24, 1, 'X', -1}}},
        AnsiCase{"CarriageReturnAndLineFeed", "AB\r\nC", 2, 2, {{2, 1, 'C', -1}}},
        AnsiCase{"BackspaceMovesLeft", "AB\bC", 1, 3, {{1, 1, 'A', -1}, {1, 2, 'C', -1}}},
        AnsiCase{"TabToTheNextStop", "A\tB", 1, 10, {{1, 9, 'B', -1}}},
        AnsiCase{"BellIsNotDrawn", "A\aB", 1, 3, {{1, 2, 'B', -1}}},
        AnsiCase{"UnknownEscapeVanishes", "A^ZB", 1, 3, {{1, 2, 'B', -1}}},
        AnsiCase{"NewEscapeAbandonsASequence", "^[5^[2;2HX", 2, 3, {{2, 2, 'X', -1}}},
        AnsiCase{"OverLongSgrAppliesEveryArgument",
                 "^[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31mX",
                 1,
                 2,
                 {{1, 1, 'X', 0x0C}}},
        AnsiCase{"SgrResetsPastSixteenArguments",
                 "^[1;44m^[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;31mX",
                 1,
                 2,
                 {{1, 1, 'X', 0x04}}},
        AnsiCase{"OverLongPositionUsesItsFirstArguments",
                 "^[2;3;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9HX",
                 2,
                 4,
                 {{2, 3, 'X', -1}}},
        AnsiCase{"WrapOffAfterColumnEightyOverwritesIt",
                 "^[1;80HA^[?7lBC",
                 1,
                 80,
                 {{1, 80, 'C', -1}, {2, 1, ' ', -1}}}),
    CaseName);

// Parser state has to outlive a Write call. The first three pieces join into one move to row 10,
// column 20, cut inside both numbers; the later pair cuts straight after ESC.
TEST(AnsiInterpreter, FinishesASequenceSplitAcrossWrites) {
  ScreenBuffer screen;
  AnsiInterpreter interpreter(screen);
  interpreter.Write(std::string{kEsc} + "[1");
  interpreter.Write("0;2");
  interpreter.Write("0HZ");
  EXPECT_EQ(screen.At(10, 20).character, 'Z');
  interpreter.Write(std::string{kEsc});
  interpreter.Write("[1;32mG");
  // Z moved the cursor on to column 21. Green is colour 2 in both numberings, and bold makes it
  // 0x0A on black.
  EXPECT_EQ(screen.At(10, 21), (Cell{'G', 0x0A}));
}

// Cursor addressing can leave the window, which is how STATUS gets to row 24, but a line feed on
// the window's last row scrolls rows 1 to 23 alone. LAST moves up to row 22, FIRST drops off the
// top, and row 24 stays put.
TEST(AnsiInterpreter, ScrollsOnlyTheScreensTextWindow) {
  ScreenBuffer screen;
  screen.SetWindow(1, 23);
  AnsiInterpreter interpreter(screen);
  interpreter.Write(std::string{kEsc} + "[24;1HSTATUS" + kEsc + "[1;1HFIRST" + kEsc +
                    "[23;1HLAST\r\n");
  EXPECT_EQ(screen.RowText(22).substr(0, 4), "LAST");
  EXPECT_EQ(screen.RowText(1).substr(0, 5), "     ");
  EXPECT_EQ(screen.RowText(24).substr(0, 6), "STATUS");
}

}  // namespace
}  // namespace quorax
