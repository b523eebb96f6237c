#include "screen/screen_control.h"

#include <string>

#include "screen/display.h"
#include "screen/failure_handler.h"
#include "screen/status_line.h"

namespace quorax {

namespace {

int16_t BackgroundInRange(int16_t bg) {
  if (bg >= 0 && bg <= 31) return static_cast<int16_t>(bg % 8);
  return 0;
}

void ClearScreenSteps(Door& door, int16_t& bg) {
  door.state.CursorRow = 1;
  door.state.CursorCol = 1;
  bg = BackgroundInRange(bg);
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

void ClearScreen(Door& door, int16_t& bg) {
  RunScreenStep(door, [&] { ClearScreenSteps(door, bg); });
}

void ClearScreen(Door& door, int bg) {
  int16_t background = bg >= 0 && bg <= 31 ? static_cast<int16_t>(bg) : int16_t{0};
  ClearScreen(door, background);
}

void NewLines(Door& door, int16_t count) {
  if (count < 1) return;
  RunScreenStep(door, [&] {
    for (int16_t line = 0; line < count; ++line) NewLine(door);
    door.state.CursorCol = 1;
  });
}

}  // namespace quorax
