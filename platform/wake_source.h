#pragma once

#include <chrono>
#include <optional>

namespace quorax {

// Something whose input ends a wait: a real device names the descriptor to poll, a scripted
// test source names the simulated moment its next input arrives.
class WakeSource {
 public:
  virtual int PollDescriptor() const { return -1; }
  virtual std::optional<std::chrono::milliseconds> NextArrival() const { return std::nullopt; }

 protected:
  ~WakeSource() = default;
};

}  // namespace quorax
