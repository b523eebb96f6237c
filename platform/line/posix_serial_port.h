#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/line/serial_line.h"
#include "platform/line/serial_port.h"

namespace quorax {

class DescriptorLine;

// The caller's line on Linux. Direct mode drives the serial device of COM n through termios;
// driver mode takes the connection the BBS handed over on standard input and output; a chosen
// inherited descriptor (UseInheritedDescriptor) replaces both, telnet sockets included.
//
// Carrier is lost when the modem's CD line drops, on end of file, an I/O error or a hang-up,
// once SIGHUP or SIGTERM has arrived (see hangup_signals.h; a send looks only for one
// delivered in a wait, CarrierLost also for one still pending), and once a send has made no
// progress for the send stall limit. A direct open that finds no usable device leaves no port
// open but reports carrier lost until Close; OpenFailure tells the device and why.
class PosixSerialPort final : public SerialPort {
 public:
  // A caller who holds XOFF (or a line that holds CTS low) for as long as the door's keyboard
  // timeout has left the call as surely as one who types nothing; the door must not hold the
  // node for ever.
  static constexpr std::chrono::milliseconds kSendStallLimit = std::chrono::seconds(300);

  explicit PosixSerialPort(std::chrono::milliseconds sendStallLimit = kSendStallLimit)
      : sendStallLimit_(sendStallLimit) {}
  ~PosixSerialPort() override = default;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  // `irq` has no meaning on Linux; the kernel's driver owns the device's interrupt.
  int16_t Open(int16_t port, int16_t irq, bool driverMode) override;
  void Close() override;
  void FlushInput() override;
  bool ByteWaiting() override;
  bool CarrierLost() override;
  // The receiving descriptor while the line is up, else -1.
  int PollDescriptor() const override;
  // Bytes already taken in from the device are waiting now.
  bool InputHeld() const override { return Buffered(); }
  // A wait that found the receiving descriptor without data and not hung up spares the next
  // look its read.
  void TakeWaitResult(bool ready) const override { quietAfterWait_ = !ready; }

  void UseInheritedDescriptor(int16_t kind, int descriptor, bool standardIoOtherwise) override;
  std::optional<Failure> OpenFailure() const override { return openFailure_; }

 private:
  uint8_t ReceiveByte() override;
  void SendBytes(std::string_view bytes) override;

  struct InheritedDescriptor {
    int16_t kind;
    int descriptor;
    bool standardIoOtherwise;
  };

  int16_t OpenLine(int16_t port, bool driverMode);
  int16_t OpenInherited();
  int16_t OpenStandardIo();
  bool Buffered() const { return readAt_ < received_.size(); }
  void SendSome(std::string_view& text, std::chrono::steady_clock::time_point& lastProgress);
  void Receive();
  void CheckSendSide();
  bool LineLost() const;

  std::chrono::milliseconds sendStallLimit_;
  std::unique_ptr<SerialLine> line_;
  std::optional<InheritedDescriptor> inherited_;
  // line_ itself while it is an inherited descriptor's line, whose protocol bytes pass through.
  DescriptorLine* descriptorLine_ = nullptr;
  std::string received_;
  std::size_t readAt_ = 0;
  // The line's sending side is a file of its own, which can hang up alone.
  bool sendsApart_ = false;
  // The last read found nothing: the next byte asked for in the same look is not read for.
  bool foundNothing_ = false;
  // The last wait found nothing on the receiving descriptor, and nothing has looked since.
  mutable bool quietAfterWait_ = false;
  bool hungUp_ = false;
  bool stalled_ = false;
  bool unreachable_ = false;
  std::optional<Failure> openFailure_;
};

}  // namespace quorax
