#pragma once

#include <algorithm>
#include <chrono>

#include "platform/process/system_clock.h"

namespace quorax {

// The real time of day for a tool that runs the door's steps without its pauses: every wait
// is over at once.
class InstantClock final : public Clock {
 public:
  LocalTime Snapshot() const override { return real_.Snapshot(); }
  std::chrono::milliseconds Now() const override { return now_; }
  std::chrono::milliseconds NextWholeSecond() const override {
    return now_ + std::chrono::seconds(1);
  }
  void WaitUntil(std::chrono::milliseconds deadline, std::span<const WakeSource* const>) override {
    now_ = std::max(now_, deadline);
  }

 private:
  SystemClock real_;
  std::chrono::milliseconds now_{0};
};

}  // namespace quorax
