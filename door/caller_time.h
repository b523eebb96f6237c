#pragma once

#include "session/session.h"

namespace quorax {

// Gives the caller `minutes` more (fewer when negative) through TimeAdjust, held to its
// range, and redraws the status line.
void AdjustCallerTime(Door& door, int minutes);

}  // namespace quorax
