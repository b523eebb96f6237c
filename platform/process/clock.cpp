#include "platform/process/clock.h"

#include <cstdio>

namespace quorax {

LocalTime LocalTimeOf(const CivilTime& civil) {
  char date[32];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", civil.month, civil.day, civil.year);
  char time[32];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", civil.hour, civil.minute, civil.second);
  return {date, time, civil.hour * 3600 + civil.minute * 60 + civil.second,
          static_cast<int16_t>(civil.hour * 60 + civil.minute)};
}

int32_t TimeOfDaySeconds(const Clock& clock) {
  return clock.Snapshot().secondOfDay;
}

int16_t MinuteOfDay(const Clock& clock) {
  return clock.Snapshot().minuteOfDay;
}

std::chrono::milliseconds DelayLength(int seconds) {
  // The PC timer runs at 1193182 / 65536 Hz; one tick is 65536 / 1193182 s.
  constexpr int64_t kTickNumerator = 65536 * 1000;
  constexpr int64_t kTickDenominator = 1193182;
  const int64_t ticks = int64_t{seconds} * 18;
  return std::chrono::milliseconds(ticks * kTickNumerator / kTickDenominator);
}

}  // namespace quorax
