#include "platform/view/local_console.h"

#include <algorithm>

namespace quorax {

uint8_t MakeAttribute(int fg, int bg) {
  return static_cast<uint8_t>(((fg & 16) * 8) | ((bg & 15) * 16) | (fg & 15));
}

ColourPair SplitAttribute(uint8_t attribute) {
  return {(attribute & 15) + ((attribute & 0x80) ? 16 : 0), (attribute >> 4) & 7};
}

LocalConsole::LocalConsole() : ansi_(screen_) {}

LocalConsole::LocalConsole(ConsoleTerminal& terminal) : terminal_(&terminal), ansi_(screen_) {}

void LocalConsole::AttachTerminal(ConsoleTerminal& terminal) {
  terminal_ = &terminal;
  changed_ = true;
  ShowChanges();
}

void LocalConsole::DetachTerminal() {
  terminal_ = &headless_;
}

void LocalConsole::ShowChanges() {
  if (!changed_) return;
  changed_ = false;
  terminal_->Show(screen_);
}

// The input loop puts the cursor on every pass; only a move or a change of its visibility
// needs drawing.
void LocalConsole::LocalLocate(int row, int col, int show) {
  const int oldRow = screen_.CursorRow();
  const int oldCol = screen_.CursorColumn();
  const bool oldVisible = screen_.CursorVisible();
  screen_.MoveCursor(row, col);
  screen_.ShowCursor(show != 0);
  if (screen_.CursorRow() != oldRow || screen_.CursorColumn() != oldCol ||
      screen_.CursorVisible() != oldVisible) {
    MarkChanged();
  }
}

void LocalConsole::LocalColour(int fg, int bg) {
  screen_.SetAttribute(MakeAttribute(fg, bg));
}

void LocalConsole::LocalPrint(std::string_view text, bool lineEnd) {
  const int room = kScreenColumns - screen_.CursorColumn() + 1;
  if (screen_.CursorColumn() > 1 && static_cast<int>(text.size()) > room) {
    screen_.CarriageReturn();
    screen_.LineFeed();
  }
  // The caller's stream may switch line wrap off for its own output; printing always wraps.
  const bool streamWraps = screen_.LineWrap();
  screen_.SetLineWrap(true);
  for (char byte : text) screen_.PutGlyph(static_cast<uint8_t>(byte));
  screen_.SetLineWrap(streamWraps);
  if (lineEnd) {
    screen_.CarriageReturn();
    screen_.LineFeed();
  }
  MarkChanged();
}

void LocalConsole::SetTextWindow(int top, int bottom) {
  screen_.SetWindow(top, bottom);
}

void LocalConsole::ClearTextWindow() {
  screen_.Fill(screen_.WindowTop(), 1, screen_.WindowBottom(), kScreenColumns,
               Cell{' ', screen_.Attribute()});
  screen_.MoveCursor(screen_.WindowTop(), 1);
  MarkChanged();
}

int LocalConsole::LocalColumn() const {
  return screen_.CursorColumn();
}

int LocalConsole::LocalRow() const {
  return screen_.CursorRow();
}

void LocalConsole::ConsoleWrite(std::string_view bytes) {
  ansi_.Write(bytes);
  if (bytes.find('\a') != std::string_view::npos) terminal_->Bell();
  MarkChanged();
}

void LocalConsole::LocalBell() {
  terminal_->Bell();
}

ScreenPosition LocalConsole::LocalBackspace() {
  int row = screen_.CursorRow();
  int col = screen_.CursorColumn();
  if (screen_.WrapPending()) {
    // After a glyph in column 80 the cursor stands, as on the PC, past the end of the row: the
    // cell to blank is column 80 itself.
    col = kScreenColumns;
  } else if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = kScreenColumns;
  }
  screen_.At(row, col) = Cell{' ', screen_.Attribute()};
  screen_.MoveCursor(row, col);
  MarkChanged();
  return {row, col};
}

void LocalConsole::CopyScreen(std::array<int16_t, kScreenCells>& cells, int /*page*/,
                              int /*direct*/) const {
  // One text page exists, and a buffer copy never races the display.
  const auto& source = screen_.Cells();
  std::transform(source.begin(), source.end(), cells.begin(), [](const Cell& cell) {
    return static_cast<int16_t>(cell.character | (cell.attribute << 8));
  });
}

std::string LocalConsole::ReadLocalKey() {
  return terminal_->ReadKey();
}

bool LocalConsole::KeyWaiting() {
  return terminal_->KeyWaiting();
}

void LocalConsole::PutText(int row, int col, std::string_view text, uint8_t attribute) {
  if (row < 1 || row > kScreenRows) return;
  for (char byte : text) {
    if (col < 1 || col > kScreenColumns) break;
    screen_.At(row, col++) = Cell{static_cast<uint8_t>(byte), attribute};
  }
  MarkChanged();
}

}  // namespace quorax
