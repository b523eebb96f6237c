#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/line/serial_port.h"
#include "tests/harness/simulated_clock.h"

namespace quorax::testing {

// A caller's line in a test: bytes queued with the moment they arrive, every byte the door
// sends captured, carrier dropped on cue.
class ScriptedLine final : public SerialPort {
 public:
  explicit ScriptedLine(SimulatedClock& clock) : clock_(clock) {}

  // Queues the caller's bytes to arrive at `at` (simulated time).
  void Arrive(std::chrono::milliseconds at, const std::string& bytes);
  void DropCarrierAt(std::chrono::milliseconds at) { carrierDropAt_ = at; }
  void SetDriverAnswers(bool answers) { driverAnswers_ = answers; }
  // Every later Open finds no usable line for `failure`'s reason; in direct mode the line then
  // reports carrier lost until Close, as the serial port of the program does.
  void FailOpening(const Failure& failure) { openingFailure_ = failure; }

  const std::string& Sent() const { return sent_; }
  void ClearSent() { sent_.clear(); }
  bool IsOpen() const { return open_; }
  int16_t OpenedPort() const { return openedPort_; }
  int16_t OpenedIrq() const { return openedIrq_; }
  bool OpenedInDriverMode() const { return openedInDriverMode_; }
  int OpenCount() const { return openCount_; }
  int CloseCount() const { return closeCount_; }

  int16_t Open(int16_t port, int16_t irq, bool driverMode) override;
  void Close() override;
  void FlushInput() override;
  bool ByteWaiting() override;
  bool CarrierLost() override;
  void UseInheritedDescriptor(int16_t kind, int descriptor, bool standardIoOtherwise) override {
    inheritedKind_ = kind;
    inheritedDescriptor_ = descriptor;
    inheritedOrStandardIo_ = standardIoOtherwise;
  }
  int16_t InheritedKind() const { return inheritedKind_; }
  int InheritedDescriptor() const { return inheritedDescriptor_; }
  bool InheritedOrStandardIo() const { return inheritedOrStandardIo_; }
  std::optional<std::chrono::milliseconds> NextArrival() const override;
  // Bytes whose moment has come are waiting, as a read would have taken them in together.
  bool InputHeld() const override { return Arrived(); }
  std::optional<Failure> OpenFailure() const override { return openFailure_; }

 private:
  uint8_t ReceiveByte() override;
  void SendBytes(std::string_view bytes) override;

  struct Arrival {
    std::chrono::milliseconds at;
    uint8_t byte;
  };
  bool Arrived() const;

  SimulatedClock& clock_;
  std::deque<Arrival> incoming_;
  std::string sent_;
  std::optional<std::chrono::milliseconds> carrierDropAt_;
  bool driverAnswers_ = true;
  std::optional<Failure> openingFailure_;
  std::optional<Failure> openFailure_;
  bool unreachable_ = false;
  bool open_ = false;
  int16_t openedPort_ = 0;
  int16_t openedIrq_ = 0;
  bool openedInDriverMode_ = false;
  int openCount_ = 0;
  int closeCount_ = 0;
  int16_t inheritedKind_ = 0;
  int inheritedDescriptor_ = -1;
  bool inheritedOrStandardIo_ = false;
};

}  // namespace quorax::testing
