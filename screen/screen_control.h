#pragma once

#include <cstdint>

#include "session/session.h"

namespace quorax {

// The background a clear uses: 8-15 lose 8, 16-23 lose 16, 24-31 lose 24, anything else
// becomes 0.
int16_t ClearBackground(int bg);

// Clears both screens to white on ClearBackground(bg) and homes the cursor.
void ClearScreen(Door& door, int bg);

// Moves the output down count lines on both screens; the cursor ends in column 1.
void NewLines(Door& door, int16_t count);

}  // namespace quorax
