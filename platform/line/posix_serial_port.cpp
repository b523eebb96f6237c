#include "platform/line/posix_serial_port.h"

#include <algorithm>
#include <utility>

#include "platform/line/descriptor_line.h"
#include "platform/line/driver_line.h"
#include "platform/line/line_io.h"
#include "platform/line/termios_line.h"
#include "platform/process/hangup_signals.h"

namespace quorax {

namespace {

// Received bytes held unread at most; more stay in the kernel, where flow control holds them.
constexpr std::size_t kReceiveLimit = 4096;
// How long a send waits for room before it looks at carrier and the stall limit again.
constexpr std::chrono::milliseconds kSendPatience{250};

}  // namespace

int16_t PosixSerialPort::Open(int16_t port, int16_t /*irq*/, bool driverMode) {
  Close();
  const int16_t answer = OpenLine(port, driverMode);
  sendsApart_ = line_ && !SameFile(line_->ReceiveDescriptor(), line_->SendDescriptor());
  return answer;
}

int16_t PosixSerialPort::OpenLine(int16_t port, bool driverMode) {
  if (inherited_) return OpenInherited();
  if (driverMode) return OpenStandardIo();
  Failure failure;
  line_ = TermiosLine::Open(port, failure);
  unreachable_ = line_ == nullptr;
  if (unreachable_) openFailure_ = failure;
  return 0;
}

int16_t PosixSerialPort::OpenStandardIo() {
  line_ = DriverLine::Open();
  if (!line_) {
    openFailure_ = Failure{failure_code::kDeviceUnavailable, 0, "standard input and output",
                           "not both open for the call"};
  }
  return line_ ? kDriverAnswered : 0;
}

void PosixSerialPort::UseInheritedDescriptor(int16_t kind, int descriptor,
                                             bool standardIoOtherwise) {
  inherited_ = InheritedDescriptor{kind, descriptor, standardIoOtherwise};
}

int16_t PosixSerialPort::OpenInherited() {
  std::unique_ptr<DescriptorLine> line =
      DescriptorLine::Open(inherited_->kind, inherited_->descriptor);
  descriptorLine_ = line.get();
  line_ = std::move(line);
  if (line_) return kDriverAnswered;
  if (inherited_->standardIoOtherwise) return OpenStandardIo();
  const char* expected =
      inherited_->kind == kInheritedTelnetSocket ? "a connected telnet socket" : "a terminal";
  openFailure_ = Failure{failure_code::kDeviceUnavailable, 0,
                         "descriptor " + std::to_string(inherited_->descriptor) + " of DOOR32.SYS",
                         std::string("not ") + expected +
                             " open for reading and writing (with /FD on the command line the "
                             "door takes the call on standard input and output)"};
  return 0;
}

void PosixSerialPort::Close() {
  descriptorLine_ = nullptr;
  quietAfterWait_ = false;
  line_.reset();
  received_.clear();
  readAt_ = 0;
  sendsApart_ = false;
  foundNothing_ = false;
  hungUp_ = false;
  stalled_ = false;
  unreachable_ = false;
  openFailure_.reset();
}

void PosixSerialPort::FlushInput() {
  received_.clear();
  readAt_ = 0;
  foundNothing_ = false;
  if (descriptorLine_) {
    descriptorLine_->DiscardUnread();
  } else if (line_) {
    DiscardArrived(line_->ReceiveDescriptor());
  }
}

// Bytes already taken in are served before the line is looked at again, as a UART's receive
// buffer serves what arrived while carrier was up; only an empty buffer costs system calls.
bool PosixSerialPort::ByteWaiting() {
  if (Buffered()) return true;
  if (CarrierLost()) {
    RaiseCarrierLossNotice();
    return false;
  }
  return Buffered();
}

// Right after a look at the line found nothing, there is nothing to read yet.
uint8_t PosixSerialPort::ReceiveByte() {
  if (!Buffered() && !std::exchange(foundNothing_, false)) Receive();
  if (!Buffered()) return 0;
  return static_cast<uint8_t>(received_[readAt_++]);
}

void PosixSerialPort::SendBytes(std::string_view text) {
  std::string encoded;
  if (descriptorLine_) text = descriptorLine_->EncodeForSending(text, encoded);
  auto lastProgress = std::chrono::steady_clock::now();
  while (true) {
    if (LineLost()) {
      RaiseCarrierLossNotice();
      return;
    }
    if (!line_ || text.empty()) return;
    SendSome(text, lastProgress);
  }
}

// Sends what the line takes within the patience, and finds a hang-up or a stalled send.
void PosixSerialPort::SendSome(std::string_view& text,
                               std::chrono::steady_clock::time_point& lastProgress) {
  using std::chrono::ceil;
  using std::chrono::milliseconds;
  const auto stalledFor = std::chrono::steady_clock::now() - lastProgress;
  const milliseconds patience =
      std::min(kSendPatience, ceil<milliseconds>(sendStallLimit_ - stalledFor));
  const auto sent = SendPart(line_->SendDescriptor(), text, patience);
  if (!sent) {
    hungUp_ = true;
  } else if (*sent > 0) {
    text.remove_prefix(*sent);
    lastProgress = std::chrono::steady_clock::now();
  } else if (std::chrono::steady_clock::now() - lastProgress >= sendStallLimit_) {
    stalled_ = true;
  }
}

// While bytes wait in the buffer the line is not read: a hang-up on its receiving side could
// only show after them. Carrier detect, the hang-up signals and a stalled send count always.
bool PosixSerialPort::CarrierLost() {
  if (!Buffered()) {
    if (std::exchange(quietAfterWait_, false)) {
      foundNothing_ = true;
    } else {
      Receive();
    }
    CheckSendSide();
  }
  return LineLost() || HangupSignalledUnlessJustLooked();
}

int PosixSerialPort::PollDescriptor() const {
  // A hung-up descriptor is always ready; polling it would turn every wait into a spin.
  if (!line_ || hungUp_) return -1;
  return line_->ReceiveDescriptor();
}

// Takes whatever has arrived into the emptied buffer with one read, which also finds end of
// file and hang-up on the receiving side.
void PosixSerialPort::Receive() {
  quietAfterWait_ = false;
  if (!line_ || hungUp_) return;
  received_.clear();
  readAt_ = 0;
  if (ReceiveArrived(line_->ReceiveDescriptor(), received_, kReceiveLimit) == LineState::kHungUp) {
    hungUp_ = true;
  }
  if (descriptorLine_) descriptorLine_->DecodeReceived(received_, 0);
  foundNothing_ = !Buffered();
}

// A line whose sending side is a descriptor of its own can hang up there alone.
void PosixSerialPort::CheckSendSide() {
  if (!line_ || hungUp_) return;
  if (sendsApart_ && ReportsHangUp(line_->SendDescriptor())) hungUp_ = true;
}

bool PosixSerialPort::LineLost() const {
  if (!line_) return unreachable_;
  return hungUp_ || stalled_ || HangupRecorded() || line_->CarrierDropped();
}

}  // namespace quorax
