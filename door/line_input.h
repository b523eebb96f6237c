#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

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

}  // namespace quorax
