#pragma once

#include <string_view>

#include "session/session.h"

namespace quorax {

// Probes the caller's terminal for ANSI; may set AnsiTerminal, never clears it.
void DetectTerminal(Door& door);

// Stores the code of a key string in LastKeyCode: first byte + 256 * second byte.
void KeyCodeOf(Door& door, std::string_view key);

// " Press <ENTER> to Continue " and a wait for Enter from either side.
void PressEnter(Door& door);

}  // namespace quorax
