#pragma once

#include <cstdint>
#include <string>

#include "screen/scrsave.h"
#include "session/session.h"

namespace quorax {

// The sysop key step of GetInput, run with the code (KeyCodeOf) of every key from the local
// keyboard after that pass's editing. True when the current GetInput must end at once, with
// InputLine set: ESC during a chat. Bytes from the caller never come here.
bool HandleSysopKey(Door& door, int16_t keyCode);

// Gives the caller `minutes` more (fewer when negative) through TimeAdjust, held to its
// range, and redraws the status line.
void AdjustCallerTime(Door& door, int minutes);

// What a shell or a chat interrupts: the local screen, the cursor position and the pending
// input of the GetInput call it runs inside. Resume puts them back on both screens, so that
// the interrupted call goes on where it was.
class InterruptedInput {
 public:
  explicit InterruptedInput(Door& door);
  void Resume();

 private:
  Door& door_;
  SavedScreen screen_{};
  int16_t cursorRow_;
  int16_t cursorCol_;
  std::string inputLine_;
};

}  // namespace quorax
