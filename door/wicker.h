#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace quorax {

// Makes the door ready for one caller: the command line, the configuration file's lines 1 to
// 4, the drop file, the status line and the caller's line. Ends the program itself on the
// start-up failures.
void OpenDoor(Door& door);

// The eleven options of one GetInput call.
struct InputOptions {
  int16_t maxLength = 0;  // 0 or less: no limit
  int32_t timeLimit = 0;  // seconds for the whole entry; 0: none; negative counts as positive
  int16_t echoColor = 0;
  int16_t echoBackground = 0;
  int16_t autoEnter = 0;  // 1 ends at maxLength, 0 refuses more with a bell, else no limit
  std::string prompt{};   // colour codes expanded
  int16_t promptColor = 0;
  int16_t promptBackground = 0;
  int16_t promptRow = 0;  // 0: the current row
  int16_t promptCol = 0;  // 0: the current column
  int16_t echo = 0;       // 1 echoes each accepted character
};

// Reads one line from the caller or the local keyboard into InputLine ("-1" when the time
// limit ran out, ESC when the sysop ended a chat line). Its wait is the door's main loop.
void GetInput(Door& door, const InputOptions& options);

// Probes the caller's terminal for ANSI; may set AnsiTerminal, never clears it.
void DetectTerminal(Door& door);

// Stores the code of a key string in LastKeyCode: first byte + 256 * second byte.
void KeyCodeOf(Door& door, std::string_view key);

// " Press <ENTER> to Continue " and a wait for Enter from either side.
void PressEnter(Door& door);

// The keyboard timeout, the time limit and the port re-opens of a quiet spell.
void CheckTimeLimits(Door& door, int32_t& lastKeyTime);

// Tells the sysop the carrier is gone and leaves through CloseDoor without a farewell.
[[noreturn]] void HandleCarrierLoss(Door& door);

// The way out of the door: the farewell when `farewell` is "Y" in any case, the drop file
// written back, a pending failure recorded, the port released; ends with kExitDoorDone.
[[noreturn]] void CloseDoor(Door& door, std::string_view farewell);

}  // namespace quorax
