#pragma once

#include <cstdint>

#include "door/session.h"

namespace quorax {

// Clears both screens to white on bg and homes the cursor. bg is brought into 0-7 in the
// caller's variable (8-15 lose 8, 16-23 lose 16, 24-31 lose 24, anything else becomes 0).
void ClearScreen(Door& door, int16_t& bg);
// The same for a background the caller keeps no variable for.
void ClearScreen(Door& door, int bg);

// Moves the output down count lines on both screens; the cursor ends in column 1.
void NewLines(Door& door, int16_t count);

}  // namespace quorax
