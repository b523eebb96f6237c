#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/view/console_terminal.h"
#include "terminal/ansi_interpreter.h"
#include "terminal/screen_buffer.h"

namespace quorax {

// Attribute byte of a colour pair: ((fg AND 16) * 8) OR ((bg AND 15) * 16) OR (fg AND 15);
// a foreground of 16-31 blinks.
uint8_t MakeAttribute(int fg, int bg);

struct ColourPair {
  int fg = 0;  // 0-15, plus 16 when the attribute blinks
  int bg = 0;  // 0-7
};
ColourPair SplitAttribute(uint8_t attribute);

struct ScreenPosition {
  int row = 1;
  int col = 1;
};

// The sysop's local screen and keyboard: a ScreenBuffer that always exists, shown on a
// ConsoleTerminal once the door has one. Until then the console is headless.
//
// Writes change the buffer only; ShowChanges draws them. The door shows the changes before
// its waits, once the caller has been answered, so the caller never waits for the sysop's
// view and the view is drawn once for many writes.
class LocalConsole {
 public:
  LocalConsole();
  explicit LocalConsole(ConsoleTerminal& terminal);
  LocalConsole(const LocalConsole&) = delete;
  LocalConsole& operator=(const LocalConsole&) = delete;

  // Shows the console on `terminal` from now on, starting with the buffer as it is; the
  // terminal must outlive the console's use of it.
  void AttachTerminal(ConsoleTerminal& terminal);
  // Headless again: the terminal attached is shown nothing more.
  void DetachTerminal();
  // Draws on the terminal what the buffer holds when anything changed since it was last shown.
  void ShowChanges();
  // True when the buffer changed since it was last shown.
  bool HasChanges() const { return changed_; }

  // Puts the cursor; show 0 hides it, 1 shows it.
  void LocalLocate(int row, int col, int show);
  // Colour of later LocalPrint text; fg 16-31 is fg - 16 blinking.
  void LocalColour(int fg, int bg);
  // Writes at the cursor; a text that does not fit on the rest of the line starts on the next
  // line, and a line end at the bottom of the text window scrolls the window.
  void LocalPrint(std::string_view text, bool lineEnd);
  void SetTextWindow(int top, int bottom);
  void ClearTextWindow();
  int LocalColumn() const;
  int LocalRow() const;
  // Writes through the ANSI interpreter.
  void ConsoleWrite(std::string_view bytes);
  void LocalBell();
  // Draws text in 8x8 font letters: each set bit of a glyph becomes `fill` (byte 0xDB when
  // empty) in `attribute`, clear bits leave the screen unchanged.
  void DrawBigText(std::string_view text, std::string_view fill, int row, int col,
                   uint8_t attribute);
  // Moves left one column (from column 1 to the end of the previous row), blanks that cell and
  // returns its position.
  ScreenPosition LocalBackspace();
  // Copies the 2000 cells of the screen: character in the low byte, attribute in the high byte.
  void CopyScreen(std::array<int16_t, kScreenCells>& cells, int page, int direct) const;
  // The next key without waiting: empty, one byte, or 0 and a scan code.
  std::string ReadLocalKey();
  bool KeyWaiting();

  // Writes text at a position in an attribute, straight into the buffer (no window, no wrap).
  void PutText(int row, int col, std::string_view text, uint8_t attribute);

  const ScreenBuffer& Screen() const { return screen_; }
  ConsoleTerminal& Terminal() { return *terminal_; }

 private:
  void MarkChanged() { changed_ = true; }

  HeadlessTerminal headless_;
  ConsoleTerminal* terminal_ = &headless_;
  ScreenBuffer screen_;
  AnsiInterpreter ansi_;
  bool changed_ = false;
};

}  // namespace quorax
