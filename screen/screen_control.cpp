#include "screen/screen_control.h"

#include <string>

#include "screen/display.h"
#include "screen/failure_boundary.h"
#include "screen/status_line.h"

namespace quorax {

namespace {

void ClearScreenSteps(Door& door, int16_t bg) {
  door.state.CursorRow = 1;
  door.state.CursorCol = 1;
  const std::string sequence = ColourSequence(door, 15, bg).Joined() + "\x1b[2J";
  const bool ansi = door.caller.AnsiTerminal == -1;
  if (door.caller.LocalMode == 0) door.platform.serial.SendText(ansi ? sequence : "\f");
  if (door.caller.LocalDisplay != -1) return;
  LocalConsole& console = door.platform.console;
  console.LocalLocate(1, 1, console.Screen().CursorVisible() ? 1 : 0);
  if (ansi) {
    console.ConsoleWrite(sequence + "\r\n");
  } else {
    console.ClearTextWindow();
  }
  DrawStatusLine(door);
}

// One line down on both screens; past the last text row the caller's screen is moved on once
// more, except right after an input line that was a bare Enter.
void NewLine(Door& door) {
  const bool remote = door.caller.LocalMode == 0;
  if (remote) door.platform.serial.SendText("\r\n");
  if (door.caller.LocalDisplay == -1) door.platform.console.LocalPrint("", true);
  DoorState& state = door.state;
  if (state.CursorRow < kLastTextRow) {
    ++state.CursorRow;
    return;
  }
  if (remote && state.InputLine != "\r") door.platform.serial.SendText("\r\n");
  state.CursorRow = kLastTextRow;
}

}  // namespace

int16_t ClearBackground(int bg) {
  if (bg >= 0 && bg <= 31) return static_cast<int16_t>(bg % 8);
  return 0;
}

void ClearScreen(Door& door, int bg) {
  RunFrameworkStep(door, [&] { ClearScreenSteps(door, ClearBackground(bg)); });
}

void NewLines(Door& door, int16_t count) {
  if (count < 1) return;
  RunFrameworkStep(door, [&] {
    for (int16_t line = 0; line < count; ++line) NewLine(door);
    door.state.CursorCol = 1;
  });
}

}  // namespace quorax
