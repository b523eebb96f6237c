#pragma once

#include <ctime>

#include "platform/process/clock.h"

namespace quorax {

// The machine's clock: local date and time texts, moments on the monotonic clock, and waits
// that sleep in ppoll(2) on the sources' descriptors until input, the deadline or a hang-up
// signal.
class SystemClock final : public Clock {
 public:
  LocalTime Snapshot() const override;
  std::chrono::milliseconds Now() const override;
  std::chrono::milliseconds NextWholeSecond() const override;
  // Returns at the deadline, when a source holds input or its descriptor is readable or hung
  // up, or at once when SIGHUP or SIGTERM has arrived or arrives (see hangup_signals.h).
  void WaitUntil(std::chrono::milliseconds deadline,
                 std::span<const WakeSource* const> sources) override;

 private:
  // The input loop reads the time of day every pass, many times a second: the texts are made
  // once a second and kept.
  mutable std::time_t readSecond_ = -1;
  mutable LocalTime readTime_;
};

}  // namespace quorax
