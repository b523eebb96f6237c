#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quorax {

// One character position of the PC text screen: the glyph's code-page-437 byte and its
// attribute (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenColumns;

// The sysop's 80x25 text screen: cells, a text window (rows top..bottom), a cursor and the
// current attribute. Rows and columns count from 1.
class ScreenBuffer {
 public:
  ScreenBuffer();

  const Cell& At(int row, int col) const;
  Cell& At(int row, int col);
  // The characters of one row as 80 bytes.
  std::string RowText(int row) const;
  const std::array<Cell, kScreenCells>& Cells() const { return cells_; }

  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorCol_; }
  // Places the cursor, clamped to the screen.
  void MoveCursor(int row, int col);
  bool CursorVisible() const { return cursorVisible_; }
  void ShowCursor(bool visible) { cursorVisible_ = visible; }

  uint8_t Attribute() const { return attribute_; }
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }

  int WindowTop() const { return windowTop_; }
  int WindowBottom() const { return windowBottom_; }
  // Rows used by printing, line ends and scrolling; clamped to the screen, cursor unchanged.
  void SetWindow(int top, int bottom);

  bool LineWrap() const { return lineWrap_; }
  void SetLineWrap(bool wrap) { lineWrap_ = wrap; }
  // True after a glyph filled column 80 with line wrap on, until the cursor moves: the cursor
  // stands past the end of the row.
  bool WrapPending() const { return wrapPending_; }

  // Writes one glyph at the cursor in the current attribute and advances. A glyph written in
  // column 80 leaves the cursor there; while line wrap is on, the next glyph starts a new line
  // (so a full last row does not scroll until more text follows), else it overwrites column 80.
  void PutGlyph(uint8_t character);
  // Carriage return: column 1.
  void CarriageReturn();
  // Line feed: next row, scrolling the window when the cursor is on its bottom row.
  void LineFeed();
  // Scrolls the window's rows up one, blanking the bottom row in the current attribute.
  void ScrollWindowUp();
  // Blanks cells row by row from (row, col) to (lastRow, lastCol) inclusive.
  void Fill(int row, int col, int lastRow, int lastCol, Cell cell);

 private:
  std::array<Cell, kScreenCells> cells_;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  bool cursorVisible_ = true;
  uint8_t attribute_ = 0x07;
  int windowTop_ = 1;
  int windowBottom_ = kScreenRows;
  bool lineWrap_ = true;
  bool wrapPending_ = false;
};

}  // namespace quorax
