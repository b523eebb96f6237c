#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "platform/process/wake_source.h"

namespace quorax {

// One reading of the local date and time: every text and count comes from the same moment,
// so a reading taken at midnight never pairs one day's date with the next day's time.
struct LocalTime {
  std::string dateText;     // "mm-dd-yyyy"
  std::string timeText;     // "hh:mm:ss", 24-hour
  int32_t secondOfDay = 0;  // hours * 3600 + minutes * 60 + seconds
  int16_t minuteOfDay = 0;  // hours * 60 + minutes
  bool operator==(const LocalTime&) const = default;
};

// The minutes of one day, which a count of minutes of the day gains when it passes midnight.
inline constexpr int16_t kMinutesPerDay = 1440;

// The calendar date and the time of day a reading is made of.
struct CivilTime {
  int year = 0;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
LocalTime LocalTimeOf(const CivilTime& civil);

// Time of day, date and waiting. Moments are milliseconds on the clock's own monotonic scale.
class Clock {
 public:
  virtual ~Clock() = default;

  // The local date and time now, read once.
  virtual LocalTime Snapshot() const = 0;
  // "mm-dd-yyyy", for a caller that needs nothing else of the moment.
  std::string DateText() const { return Snapshot().dateText; }
  // "hh:mm:ss", 24-hour, for a caller that needs nothing else of the moment.
  std::string TimeText() const { return Snapshot().timeText; }
  virtual std::chrono::milliseconds Now() const = 0;
  // The moment the time of day's next whole second begins.
  virtual std::chrono::milliseconds NextWholeSecond() const = 0;
  // Waits until the deadline or until one of the sources has input, whichever comes first.
  // A signal may end the wait early; callers re-check their conditions and wait again.
  virtual void WaitUntil(std::chrono::milliseconds deadline,
                         std::span<const WakeSource* const> sources) = 0;
};

// Seconds since midnight now: hours * 3600 + minutes * 60 + seconds.
int32_t TimeOfDaySeconds(const Clock& clock);

// Minutes since midnight now: hours * 60 + minutes.
int16_t MinuteOfDay(const Clock& clock);

// The length of a DelaySeconds(n) wait: n * 18 ticks of the PC's 18.2 Hz timer.
std::chrono::milliseconds DelayLength(int seconds);

}  // namespace quorax
