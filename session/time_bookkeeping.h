#pragma once

#include "session/session.h"

namespace quorax {

// Brings NowMinute, MinutesUsed, MinutesOnline and MinutesLeft up to the current time of day.
// NowMinute keeps counting past midnight, so the minutes used stay right across it.
void UpdateTimeBookkeeping(Door& door);

}  // namespace quorax
