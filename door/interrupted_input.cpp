#include "door/interrupted_input.h"

#include "screen/display.h"

namespace quorax {

InterruptedInput::InterruptedInput(Door& door)
    : door_(door),
      cursorRow_(door.state.CursorRow),
      cursorCol_(door.state.CursorCol),
      inputLine_(door.state.InputLine) {
  SaveScreen(door_, screen_, 0, 1);
}

void InterruptedInput::Resume() {
  RestoreScreen(door_, screen_);
  DoorState& state = door_.state;
  state.CursorRow = cursorRow_;
  state.CursorCol = cursorCol_;
  WriteText(door_, "", {.fg = 15, .row = cursorRow_, .col = cursorCol_});
  state.InputLine = inputLine_;
}

}  // namespace quorax
