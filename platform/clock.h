#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "platform/wake_source.h"

namespace quorax {

// Time of day, date and waiting. Moments are milliseconds on the clock's own monotonic scale.
class Clock {
 public:
  virtual ~Clock() = default;

  // "mm-dd-yyyy".
  virtual std::string DateText() const = 0;
  // "hh:mm:ss", 24-hour.
  virtual std::string TimeText() const = 0;
  virtual std::chrono::milliseconds Now() const = 0;
  // The moment the time of day's next whole second begins.
  virtual std::chrono::milliseconds NextWholeSecond() const = 0;
  // Waits until the deadline or until one of the sources has input, whichever comes first.
  // A signal may end the wait early; callers re-check their conditions and wait again.
  virtual void WaitUntil(std::chrono::milliseconds deadline,
                         std::span<const WakeSource* const> sources) = 0;
};

// Seconds since midnight from the clock text: hours * 3600 + minutes * 60 + seconds.
int32_t TimeOfDaySeconds(const Clock& clock);

// Minutes since midnight from the clock text: hours * 60 + minutes.
int16_t MinuteOfDay(const Clock& clock);

// The length of a DelaySeconds(n) wait: n * 18 ticks of the PC's 18.2 Hz timer.
std::chrono::milliseconds DelayLength(int seconds);

}  // namespace quorax
