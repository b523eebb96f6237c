#pragma once

#include <array>
#include <cstdint>

#include "session/session.h"
#include "terminal/screen_buffer.h"

namespace quorax {

// The local text screen, cell by cell from the top left: character in the low byte, attribute
// in the high byte.
using SavedScreen = std::array<int16_t, kScreenCells>;

// Copies text page `page` of the local screen into cells; direct nonzero copies in one block.
void SaveScreen(Door& door, SavedScreen& cells, int16_t page, int16_t direct);

// Clears both screens and redraws rows 1 to 23 of cells on both, colours and blink included.
// Rows 24 and 25 are left to the status line.
void RestoreScreen(Door& door, const SavedScreen& cells);

}  // namespace quorax
