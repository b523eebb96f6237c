#include "tests/harness/scripted_line.h"

namespace quorax::testing {

void ScriptedLine::Arrive(std::chrono::milliseconds at, const std::string& bytes) {
  for (char byte : bytes) incoming_.push_back({at, static_cast<uint8_t>(byte)});
}

int16_t ScriptedLine::Open(int16_t port, int16_t irq, bool driverMode) {
  open_ = true;
  openedPort_ = port;
  openedIrq_ = irq;
  openedInDriverMode_ = driverMode;
  ++openCount_;
  openFailure_ = openingFailure_;
  if (!driverMode) {
    unreachable_ = openFailure_.has_value();
    return 0;
  }
  return driverAnswers_ && !openFailure_ ? kDriverAnswered : 0;
}

void ScriptedLine::Close() {
  if (open_) ++closeCount_;
  open_ = false;
  unreachable_ = false;
  openFailure_.reset();
}

void ScriptedLine::FlushInput() {
  while (Arrived()) incoming_.pop_front();
}

bool ScriptedLine::Arrived() const {
  return !incoming_.empty() && incoming_.front().at <= clock_.Now();
}

bool ScriptedLine::ByteWaiting() {
  if (CarrierLost()) {
    RaiseCarrierLossNotice();
    return false;
  }
  return Arrived();
}

uint8_t ScriptedLine::ReceiveByte() {
  if (!Arrived()) return 0;
  const uint8_t byte = incoming_.front().byte;
  incoming_.pop_front();
  clock_.Advance(timePerByte_);
  return byte;
}

void ScriptedLine::SendBytes(std::string_view text) {
  for (char byte : text) {
    if (CarrierLost()) {
      RaiseCarrierLossNotice();
      return;
    }
    sent_.push_back(byte);
  }
}

bool ScriptedLine::CarrierLost() {
  return unreachable_ || (open_ && carrierDropAt_ && clock_.Now() >= *carrierDropAt_);
}

std::optional<std::chrono::milliseconds> ScriptedLine::NextArrival() const {
  std::optional<std::chrono::milliseconds> next;
  if (!incoming_.empty()) next = incoming_.front().at;
  // The drop wakes the wait that spans it; once past, it wakes nothing, as a hung-up device
  // stops waking waits once the port has seen the hang-up.
  const bool dropAhead = open_ && carrierDropAt_ && *carrierDropAt_ > clock_.Now();
  if (dropAhead && (!next || *carrierDropAt_ < *next)) next = carrierDropAt_;
  return next;
}

}  // namespace quorax::testing
