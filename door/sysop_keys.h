#pragma once

#include <cstdint>

#include "session/session.h"

namespace quorax {

// What a sysop key did to the GetInput call it was pressed in.
enum class SysopKeyEffect {
  kNone,         // nothing, or a change of state: the entry goes on
  kEndsEntry,    // ESC during a chat: the entry ends at once, InputLine set
  kCallerWaited  // a chat or a shell ran: the time it took was the sysop's, not the entry's
};

// The sysop key step of GetInput, run with the code (KeyCodeOf) of every key from the local
// keyboard after that pass's editing. Bytes from the caller never come here.
SysopKeyEffect HandleSysopKey(Door& door, int16_t keyCode);

}  // namespace quorax
