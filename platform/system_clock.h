#pragma once

#include "platform/clock.h"

namespace quorax {

// The machine's clock: local date and time texts, moments on the monotonic clock, and waits
// that sleep in poll(2) on the sources' descriptors until input or the deadline.
class SystemClock final : public Clock {
 public:
  std::string DateText() const override;
  std::string TimeText() const override;
  std::chrono::milliseconds Now() const override;
  std::chrono::milliseconds NextWholeSecond() const override;
  // Returns at the deadline, when a source's descriptor is readable or hung up, or when a
  // signal arrives.
  void WaitUntil(std::chrono::milliseconds deadline,
                 std::span<const WakeSource* const> sources) override;
};

}  // namespace quorax
