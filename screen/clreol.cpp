#include "screen/clreol.h"

#include <string>

#include "screen/display.h"
#include "screen/failure_boundary.h"
#include "screen/status_line.h"

namespace quorax {

namespace {

void ClearToLineEndSteps(Door& door, int16_t row, int16_t col, int16_t bg) {
  const std::string sequence = ColourSequence(door, 15, bg).Joined() + "\x1b[0K";
  LocalConsole& console = door.platform.console;
  const int shown = console.Screen().CursorVisible() ? 1 : 0;
  if (door.caller.LocalDisplay == -1) {
    // No line end after the erase: on the last text row it would scroll the local window
    // while the caller's screen stays put.
    console.LocalLocate(row, col, shown);
    console.ConsoleWrite(sequence);
  }
  if (door.caller.LocalMode == 0) {
    WriteText(door, "", {.row = row, .col = col});
    door.platform.serial.SendText(sequence);
    WriteText(door, "", {.row = door.state.CursorRow, .col = door.state.CursorCol});
  } else {
    // Without a caller the output position moves to (row, col) just the same.
    door.state.CursorRow = row;
    door.state.CursorCol = col;
  }
  console.LocalLocate(door.state.CursorRow, door.state.CursorCol, shown);
}

}  // namespace

void ClearToLineEnd(Door& door, int16_t row, int16_t col, int16_t bg) {
  if (row < 1 || row > kLastTextRow || col < 1 || col > 80) return;
  RunFrameworkStep(door, [&] { ClearToLineEndSteps(door, row, col, bg); });
}

}  // namespace quorax
