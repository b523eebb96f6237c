#pragma once

#include "platform/process/clock.h"
#include "session/session.h"

namespace quorax {

// Brings NowMinute, MinutesUsed, MinutesOnline and MinutesLeft up to the time of day `now`.
// NowMinute keeps counting past midnight, so the minutes used stay right across it.
void UpdateTimeBookkeeping(Door& door, const LocalTime& now);

// The same at the current time of day.
void UpdateTimeBookkeeping(Door& door);

}  // namespace quorax
