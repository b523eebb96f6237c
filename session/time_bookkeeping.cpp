#include "session/time_bookkeeping.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/process/clock.h"

namespace quorax {

namespace {

// Minute counts are kept in 16 bits; a sum beyond that range (a huge drop-file value, time
// given by the sysop on top of it) is held at the range's end instead of wrapping.
int16_t HeldToRange(int value) {
  return static_cast<int16_t>(std::clamp<int>(value, std::numeric_limits<int16_t>::min(),
                                              std::numeric_limits<int16_t>::max()));
}

}  // namespace

void UpdateTimeBookkeeping(Door& door) {
  UpdateTimeBookkeeping(door, door.platform.clock.Snapshot());
}

void UpdateTimeBookkeeping(Door& door, const LocalTime& reading) {
  DoorState& state = door.state;
  CallerInfo& caller = door.caller;
  int now = reading.minuteOfDay;
  if (now < state.DoorStartMinute) now += kMinutesPerDay;
  state.NowMinute = HeldToRange(now);
  state.MinutesUsed = HeldToRange(now - state.DoorStartMinute);
  int online = now - caller.LogonMinute;
  if (online < 0) online += kMinutesPerDay;
  caller.MinutesOnline = HeldToRange(online);
  const int left = caller.TimeLeft - state.TimeAdjust - state.MinutesUsed;
  state.MinutesLeft = left < 1 ? int16_t{0} : HeldToRange(left);
}

}  // namespace quorax
