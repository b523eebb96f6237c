#pragma once

#include <cstdint>

#include "session/session.h"

namespace quorax {

// Erases from (row, col) to the end of that line on both screens in white on bg, and leaves
// the output position at (row, col). Rows outside 1-23 and columns outside 1-80 are ignored.
void ClearToLineEnd(Door& door, int16_t row, int16_t col, int16_t bg);

}  // namespace quorax
