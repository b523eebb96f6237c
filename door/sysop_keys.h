#pragma once

#include <cstdint>

#include "session/session.h"

namespace quorax {

// The sysop key step of GetInput, run with the code (KeyCodeOf) of every key from the local
// keyboard after that pass's editing. True when the current GetInput must end at once, with
// InputLine set: ESC during a chat. Bytes from the caller never come here.
bool HandleSysopKey(Door& door, int16_t keyCode);

}  // namespace quorax
