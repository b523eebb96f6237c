#include "screen/scrsave.h"

#include <gtest/gtest.h>

#include "screen/display.h"
#include "tests/harness/session_support.h"

namespace quorax {
namespace {

using testing::RemoteSession;
using testing::RenderCallerScreen;

constexpr int kTextCells = 23 * kScreenColumns;

int16_t SavedCell(uint8_t character, uint8_t attribute) {
  return static_cast<int16_t>(character | (attribute << 8));
}

// A screen with runs of every kind of attribute (blinking ones among them), character 0 in a
// blinking cell, box glyphs, and junk on rows 24 and 25 that must not come back.
SavedScreen SampleCells() {
  SavedScreen cells{};
  for (int index = 0; index < kScreenCells; ++index) {
    const auto attribute = static_cast<uint8_t>((index / 7) * 37);
    const auto character = static_cast<uint8_t>(index % 3 == 0 ? 0xB3 : 'A' + index % 26);
    cells[index] = SavedCell(character, attribute);
  }
  cells[0] = SavedCell(0, 0x8C);
  cells[1] = SavedCell(0, 0x8C);
  cells[500] = SavedCell(0, 0xCF);
  cells[kTextCells - 1] = SavedCell('z', 0x9E);
  for (int index = kTextCells; index < kScreenCells; ++index) cells[index] = SavedCell('Z', 0x1F);
  return cells;
}

SavedScreen CellsOf(const ScreenBuffer& screen) {
  SavedScreen cells{};
  for (int index = 0; index < kScreenCells; ++index) {
    const Cell& cell = screen.Cells()[index];
    cells[index] = SavedCell(cell.character, cell.attribute);
  }
  return cells;
}

void ExpectTextRowsEqual(const SavedScreen& expected, const SavedScreen& actual) {
  for (int index = 0; index < kTextCells; ++index) {
    ASSERT_EQ(expected[index], actual[index])
        << "row " << index / 80 + 1 << ", column " << index % 80 + 1;
  }
}

TEST(RestoreScreen, RedrawsRows1To23OnBothScreens) {
  RemoteSession session;
  session.door.caller.NodeNumber = 4;
  const SavedScreen cells = SampleCells();
  RestoreScreen(session.door, cells);

  SavedScreen local{};
  SaveScreen(session.door, local, 0, 1);
  ExpectTextRowsEqual(cells, local);
  ExpectTextRowsEqual(cells, CellsOf(RenderCallerScreen(session.line.Sent())));

  EXPECT_EQ(session.console.Screen().RowText(24).substr(0, 2), "4 ");
  EXPECT_EQ(session.console.Screen().At(25, 60).character, 'H');
}

TEST(RestoreScreen, BringsBackASavedScreenAfterAnInterruption) {
  RemoteSession session;
  WriteText(session.door, "Your alias: ", {.fg = 11, .row = 3, .col = 1});
  WriteText(session.door, "%^JS^", {.fg = 7, .bg = 1, .newline = true, .codes = true});
  WriteText(session.door, "bottom row", {.fg = 15, .blink = true, .row = 23, .col = 71});
  SavedScreen before{};
  SaveScreen(session.door, before, 0, 1);

  WriteText(session.door, "Sysop has exited to DOS ...",
            {.fg = 12, .row = 10, .col = 1, .newline = true});
  RestoreScreen(session.door, before);

  SavedScreen after{};
  SaveScreen(session.door, after, 0, 1);
  ExpectTextRowsEqual(before, after);
}

// One WriteText stream for text at (row, col) in a colour sequence, ended as every stream is.
std::string Stream(int row, int col, std::string_view colours, std::string_view text) {
  return testing::Csi(std::to_string(row) + ";" + std::to_string(col) + "f") +
         std::string(colours) + std::string(text) + testing::Csi("0m");
}

TEST(RestoreScreen, SendsOneWriteForEveryRunAndColourChange) {
  RemoteSession session;
  SavedScreen cells{};
  cells.fill(SavedCell(' ', 0x07));
  cells[0] = SavedCell('A', 0x8C);
  cells[1] = SavedCell('B', 0x8C);
  cells[kScreenColumns + 79] = SavedCell('Z', 0x1E);
  RestoreScreen(session.door, cells);

  using testing::Csi;
  const std::string grey = Csi("0;37;40m");
  const std::string red = Csi("1;31;40m");
  const std::string blinkingRed = red + Csi("5;31;40m");
  const std::string yellowOnBlue = Csi("1;33;44m");
  std::string expected = Csi("1;37;40m") + Csi("2J");
  // Row 1: the colour of cell 1 without its blink first, then each change of colour.
  expected += Stream(1, 1, red, "") + Stream(1, 1, blinkingRed, "A");
  expected += Stream(1, 2, blinkingRed, "B") + Stream(1, 3, grey, " ");
  expected += Stream(1, 4, grey, std::string(77, ' ')) + "\r\n";
  // Row 2 changes colour in its last cell and ends with an empty run in that colour.
  expected += Stream(2, 1, grey, std::string(79, ' ')) + Stream(2, 80, yellowOnBlue, "Z");
  expected += Stream(2, 80, yellowOnBlue, "") + "\r\n";
  expected += Stream(3, 1, yellowOnBlue, "") + Stream(3, 1, grey, " ");
  expected += Stream(3, 2, grey, std::string(79, ' ')) + "\r\n";
  for (int row = 4; row <= 22; ++row) {
    expected += Stream(row, 1, grey, std::string(80, ' ')) + "\r\n";
  }
  expected += Stream(23, 1, grey, std::string(80, ' '));
  EXPECT_EQ(session.line.Sent(), expected);
}

TEST(SaveScreen, CopiesCharacterAndAttributeOfEveryCell) {
  RemoteSession session;
  session.console.PutText(25, 80, "q", 0xA5);
  session.console.PutText(1, 1, "p", 0x1E);
  SavedScreen cells{};
  SaveScreen(session.door, cells, 0, 1);
  EXPECT_EQ(cells[0], SavedCell('p', 0x1E));
  EXPECT_EQ(cells[kScreenCells - 1], SavedCell('q', 0xA5));
}

}  // namespace
}  // namespace quorax
