#pragma once

#include <chrono>
#include <string>

#include "platform/process/clock.h"

namespace quorax::testing {

struct DateTime {
  int year = 2026;
  int month = 12;
  int day = 22;
  int hour = 10;
  int minute = 0;
  int second = 0;
};

// A clock that moves only when the door waits: a wait jumps to its deadline or to the moment
// the next scripted input arrives, whichever is earlier.
class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(DateTime start = {});

  LocalTime Snapshot() const override;
  std::chrono::milliseconds Now() const override { return now_; }
  std::chrono::milliseconds NextWholeSecond() const override;
  void WaitUntil(std::chrono::milliseconds deadline,
                 std::span<const WakeSource* const> sources) override;

  void Advance(std::chrono::milliseconds step) { now_ += step; }
  int WaitCount() const { return waitCount_; }

 private:
  std::chrono::milliseconds TimeSinceStartOfDay() const;

  std::chrono::sys_days startDay_;
  std::chrono::milliseconds startOfDayOffset_;
  std::chrono::milliseconds now_{0};
  int waitCount_ = 0;
};

}  // namespace quorax::testing
