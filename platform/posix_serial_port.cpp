#include "platform/posix_serial_port.h"

#include "platform/descriptor_line.h"
#include "platform/driver_line.h"
#include "platform/hangup_signals.h"
#include "platform/line_io.h"
#include "platform/termios_line.h"

namespace quorax {

namespace {

// Received bytes held unread at most; more stay in the kernel, where flow control holds them.
constexpr std::size_t kReceiveLimit = 4096;
// How long a send waits for room before it looks at carrier again.
constexpr std::chrono::milliseconds kSendPatience{250};

}  // namespace

int16_t PosixSerialPort::Open(int16_t port, int16_t /*irq*/, bool driverMode) {
  Close();
  if (inherited_) return OpenInherited();
  if (driverMode) {
    line_ = DriverLine::Open();
    return line_ ? kDriverAnswered : 0;
  }
  line_ = TermiosLine::Open(port);
  unreachable_ = line_ == nullptr;
  return 0;
}

void PosixSerialPort::UseInheritedDescriptor(int16_t kind, int descriptor) {
  inherited_ = InheritedDescriptor{kind, descriptor};
}

int16_t PosixSerialPort::OpenInherited() {
  std::unique_ptr<DescriptorLine> line =
      DescriptorLine::Open(inherited_->kind, inherited_->descriptor);
  descriptorLine_ = line.get();
  line_ = std::move(line);
  return line_ ? kDriverAnswered : 0;
}

void PosixSerialPort::Close() {
  descriptorLine_ = nullptr;
  line_.reset();
  received_.clear();
  readAt_ = 0;
  hungUp_ = false;
  unreachable_ = false;
}

void PosixSerialPort::FlushInput() {
  received_.clear();
  readAt_ = 0;
  if (descriptorLine_) {
    descriptorLine_->DiscardUnread();
  } else if (line_) {
    DiscardArrived(line_->ReceiveDescriptor());
  }
}

bool PosixSerialPort::ByteWaiting() {
  if (CarrierLost()) {
    RaiseCarrierLossNotice();
    return false;
  }
  return Buffered();
}

uint8_t PosixSerialPort::ReadByte() {
  if (!Buffered()) Receive();
  if (!Buffered()) return 0;
  return static_cast<uint8_t>(received_[readAt_++]);
}

void PosixSerialPort::SendText(std::string_view text) {
  std::string encoded;
  if (descriptorLine_) text = descriptorLine_->EncodeForSending(text, encoded);
  while (true) {
    if (LineLost()) {
      RaiseCarrierLossNotice();
      return;
    }
    if (!line_ || text.empty()) return;
    const auto sent = SendPart(line_->SendDescriptor(), text, kSendPatience);
    if (sent) {
      text.remove_prefix(*sent);
    } else {
      hungUp_ = true;
    }
  }
}

bool PosixSerialPort::CarrierLost() {
  Receive();
  CheckSendSide();
  return LineLost();
}

int PosixSerialPort::PollDescriptor() const {
  // A hung-up descriptor is always ready; polling it would turn every wait into a spin.
  if (!line_ || hungUp_) return -1;
  return line_->ReceiveDescriptor();
}

std::optional<std::chrono::milliseconds> PosixSerialPort::NextArrival() const {
  if (!Buffered()) return std::nullopt;
  return std::chrono::milliseconds{0};
}

// Takes in what has arrived, which also finds end of file and hang-up on the receiving side.
void PosixSerialPort::Receive() {
  if (!line_ || hungUp_) return;
  received_.erase(0, readAt_);
  readAt_ = 0;
  const std::size_t room = kReceiveLimit - received_.size();
  const std::size_t arrivedAt = received_.size();
  if (ReceiveArrived(line_->ReceiveDescriptor(), received_, room) == LineState::kHungUp) {
    hungUp_ = true;
  }
  if (descriptorLine_) descriptorLine_->DecodeReceived(received_, arrivedAt);
}

// A line whose sending side is a descriptor of its own can hang up there alone.
void PosixSerialPort::CheckSendSide() {
  if (!line_ || hungUp_) return;
  const int send = line_->SendDescriptor();
  if (send != line_->ReceiveDescriptor() && ReportsHangUp(send)) hungUp_ = true;
}

bool PosixSerialPort::LineLost() const {
  if (!line_) return unreachable_;
  return hungUp_ || HangupSignalled() || line_->CarrierDropped();
}

}  // namespace quorax
