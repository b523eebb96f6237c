#pragma once

#include <cstdint>

#include "session/session.h"

namespace quorax {

// The last row that text goes to on both screens; rows 24 and 25 hold the status line.
inline constexpr int16_t kLastTextRow = 23;

// Recomputes the time bookkeeping and, with the local display on, draws the two-row status
// line on rows 24 and 25 of the local screen. Nothing of it is sent to the caller.
void DrawStatusLine(Door& door);

// The same at the moment `now`, a reading the caller has already taken.
void DrawStatusLine(Door& door, const LocalTime& now);

// Swaps the status line for the sysop help line, or back.
void ToggleHelpLine(Door& door);

}  // namespace quorax
