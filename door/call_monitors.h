#pragma once

#include <cstdint>

#include "platform/process/clock.h"
#include "session/session.h"

namespace quorax {

// Seconds from `earlier` to `now`, both seconds of the day. A difference of more than half a
// day back means the clock has passed midnight in between and gains a day, so no limit stalls
// at midnight; a smaller step back is a clock set back and counts as no time.
int32_t SecondsSince(int32_t earlier, int32_t now);

// A step boundary of the framework: ends the call through HandleCarrierLoss when the line has
// raised its carrier-loss notice or a hang-up signal has arrived.
void TakeCarrierLossNotice(Door& door);

// The keyboard timeout, the time limit and the port re-opens of a quiet spell, at the moment
// `now` (the reading of the input loop's pass).
void CheckTimeLimits(Door& door, int32_t& lastKeyTime, const LocalTime& now);

// Tells the sysop the carrier is gone and leaves through CloseDoor without a farewell.
[[noreturn]] void HandleCarrierLoss(Door& door);

}  // namespace quorax
