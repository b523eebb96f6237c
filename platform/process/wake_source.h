#pragma once

#include <chrono>
#include <optional>

namespace quorax {

// Something whose input ends a wait: a real device names the descriptor to poll, a scripted
// test source names the simulated moment its next input arrives.
class WakeSource {
 public:
  virtual int PollDescriptor() const { return -1; }
  // True when the source already holds input it took in earlier, which its descriptor no
  // longer shows: a wait must end at once for it.
  virtual bool InputHeld() const { return false; }
  // Told by a wait that polled the descriptor whether it was found ready (false also when a
  // signal ended the wait first). A source may skip looking at a descriptor a wait has just
  // found quiet; before a wait tells it anything, it must look.
  virtual void TakeWaitResult(bool /*ready*/) const {}
  // A scripted source's simulated moment of its next input, which may already have passed.
  virtual std::optional<std::chrono::milliseconds> NextArrival() const { return std::nullopt; }

 protected:
  ~WakeSource() = default;
};

}  // namespace quorax
