#include "tests/harness/simulated_clock.h"

#include <algorithm>

namespace quorax::testing {

using std::chrono::milliseconds;

SimulatedClock::SimulatedClock(DateTime start)
    : startDay_(std::chrono::year{start.year} / start.month / start.day),
      startOfDayOffset_(std::chrono::hours(start.hour) + std::chrono::minutes(start.minute) +
                        std::chrono::seconds(start.second)) {}

milliseconds SimulatedClock::TimeSinceStartOfDay() const {
  return startOfDayOffset_ + now_;
}

LocalTime SimulatedClock::Snapshot() const {
  const auto sinceStart = TimeSinceStartOfDay();
  const auto days = std::chrono::floor<std::chrono::days>(sinceStart);
  const std::chrono::year_month_day date{startDay_ + days};
  const std::chrono::hh_mm_ss<milliseconds> time{sinceStart - days};
  return LocalTimeOf(
      {static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
       static_cast<int>(unsigned{date.day()}), static_cast<int>(time.hours().count()),
       static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count())});
}

milliseconds SimulatedClock::NextWholeSecond() const {
  const auto next =
      std::chrono::floor<std::chrono::seconds>(TimeSinceStartOfDay()) + std::chrono::seconds(1);
  return next - startOfDayOffset_;
}

void SimulatedClock::WaitUntil(milliseconds deadline, std::span<const WakeSource* const> sources) {
  ++waitCount_;
  milliseconds wake = deadline;
  for (const WakeSource* source : sources) {
    if (source->InputHeld()) return;
    if (const auto arrival = source->NextArrival()) wake = std::min(wake, *arrival);
  }
  now_ = std::max(now_, wake);
}

}  // namespace quorax::testing
