/*
 * Keeps the text screen as one flat array, row after row, and applies printing to it. PutGlyph may
 * first call CarriageReturn and LineFeed to carry out a delayed wrap, and LineFeed scrolls the
 * window when the cursor is on its bottom row. MoveCursor, CarriageReturn and LineFeed each cancel
 * a pending wrap.
 */
#include "terminal/screen_buffer.h"

#include <algorithm>
#include <cassert>

namespace quorax {

namespace {

int IndexOf(int row, int col) {
  assert(row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenColumns);
  // Row 1, column 1 is index 0; row 25, column 80 is index 1999.
  return (row - 1) * kScreenColumns + (col - 1);
}

}  // namespace

ScreenBuffer::ScreenBuffer() {
  cells_.fill(Cell{});
}

const Cell& ScreenBuffer::At(int row, int col) const {
  return cells_[IndexOf(row, col)];
}

Cell& ScreenBuffer::At(int row, int col) {
  return cells_[IndexOf(row, col)];
}

std::string ScreenBuffer::RowText(int row) const {
  std::string text;
  text.reserve(kScreenColumns);
  for (int col = 1; col <= kScreenColumns; ++col)
    text.push_back(static_cast<char>(At(row, col).character));
  return text;
}

void ScreenBuffer::MoveCursor(int row, int col) {
  wrapPending_ = false;
  cursorRow_ = std::clamp(row, 1, kScreenRows);
  cursorCol_ = std::clamp(col, 1, kScreenColumns);
}

void ScreenBuffer::SetWindow(int top, int bottom) {
  windowTop_ = std::clamp(top, 1, kScreenRows);
  // Clamping against the new top keeps the window at least one row high: SetWindow(10, 5) gives
  // rows 10 to 10.
  windowBottom_ = std::clamp(bottom, windowTop_, kScreenRows);
}

void ScreenBuffer::PutGlyph(uint8_t character) {
  // With line wrap switched off since, the glyph overwrites column 80 as a terminal's does.
  if (wrapPending_ && lineWrap_) {
    CarriageReturn();
    LineFeed();
  }
  At(cursorRow_, cursorCol_) = Cell{character, attribute_};
  if (cursorCol_ < kScreenColumns) {
    ++cursorCol_;
  } else {
    wrapPending_ = lineWrap_;
  }
}

void ScreenBuffer::CarriageReturn() {
  wrapPending_ = false;
  cursorCol_ = 1;
}

void ScreenBuffer::LineFeed() {
  wrapPending_ = false;
  // A cursor below the window moves down without scrolling and stops at row 25.
  if (cursorRow_ == windowBottom_) {
    ScrollWindowUp();
  } else if (cursorRow_ < kScreenRows) {
    ++cursorRow_;
  }
}

void ScreenBuffer::ScrollWindowUp() {
  const auto rowStart = [this](int row) { return cells_.begin() + (row - 1) * kScreenColumns; };
  // The ranges overlap, which a forward copy allows because the destination starts before the
  // source; a one-row window copies nothing.
  std::copy(rowStart(windowTop_ + 1), rowStart(windowBottom_ + 1), rowStart(windowTop_));
  std::fill(rowStart(windowBottom_), rowStart(windowBottom_ + 1), Cell{' ', attribute_});
}

void ScreenBuffer::Fill(int row, int col, int lastRow, int lastCol, Cell cell) {
  const int first = IndexOf(row, col);
  const int last = IndexOf(lastRow, lastCol);
  if (first > last) return;
  std::fill(cells_.begin() + first, cells_.begin() + last + 1, cell);
}

}  // namespace quorax
