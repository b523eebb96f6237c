#include "platform/clock.h"

#include <string_view>

namespace quorax {

namespace {

// Value of the two decimal digits at `position` of a "hh:mm:ss" text; 0 where they are missing.
int TwoDigits(std::string_view text, std::size_t position) {
  if (text.size() < position + 2) return 0;
  int value = 0;
  for (char digit : text.substr(position, 2)) {
    if (digit < '0' || digit > '9') return 0;
    value = value * 10 + (digit - '0');
  }
  return value;
}

}  // namespace

int32_t TimeOfDaySeconds(const Clock& clock) {
  const std::string time = clock.TimeText();
  return TwoDigits(time, 0) * 3600 + TwoDigits(time, 3) * 60 + TwoDigits(time, 6);
}

int16_t MinuteOfDay(const Clock& clock) {
  const std::string time = clock.TimeText();
  return static_cast<int16_t>(TwoDigits(time, 0) * 60 + TwoDigits(time, 3));
}

std::chrono::milliseconds DelayLength(int seconds) {
  // The PC timer runs at 1193182 / 65536 Hz; one tick is 65536 / 1193182 s.
  constexpr int64_t kTickNumerator = 65536 * 1000;
  constexpr int64_t kTickDenominator = 1193182;
  const int64_t ticks = int64_t{seconds} * 18;
  return std::chrono::milliseconds(ticks * kTickNumerator / kTickDenominator);
}

}  // namespace quorax
