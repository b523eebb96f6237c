#include "platform/line/descriptor_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "platform/line/line_io.h"
#include "platform/line/line_mode.h"

namespace quorax {

namespace {

constexpr std::size_t kDiscardChunk = 4096;
// Bounds the draining of a line that keeps receiving while input is being discarded.
constexpr int kDiscardReads = 64;

bool OpenForReadingAndWriting(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
}

// A listening or not yet connected socket has no peer; a datagram socket carries no telnet.
bool IsConnectedStreamSocket(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int type = 0;
  socklen_t typeLength = sizeof type;
  if (getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0) return false;
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  return type == SOCK_STREAM &&
         getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
}

// The call's settings of a serial device, as for a COM port: raw bytes, RTS/CTS and XON/XOFF
// flow control, speed and character format left as the BBS set them.
termios DeviceMode(const termios& original) {
  termios mode = CallerLineMode(original);
  mode.c_cflag |= CRTSCTS | CREAD;
  return mode;
}

}  // namespace

std::unique_ptr<DescriptorLine> DescriptorLine::Open(int16_t kind, int descriptor) {
  if (descriptor < 0 || !OpenForReadingAndWriting(descriptor)) return nullptr;
  std::unique_ptr<DescriptorLine> line(new DescriptorLine(descriptor));
  if (kind == kInheritedTelnetSocket && IsConnectedStreamSocket(descriptor)) {
    line->telnet_.emplace();
    return line;
  }
  if (kind == kInheritedSerialDevice && line->EnterDeviceMode()) return line;
  return nullptr;
}

DescriptorLine::DescriptorLine(int descriptor) : descriptor_(descriptor), flags_(descriptor) {}

// The BBS's own descriptor of the device stays open, so ours never is the last one and the
// device never hangs up through us: its settings come back exactly as found.
DescriptorLine::~DescriptorLine() {
  if (original_) tcsetattr(descriptor_, TCSANOW, &*original_);
}

// Saves the device's settings and switches it to the call's, DTR and RTS raised (a device
// without modem lines refuses that, which is no fault); false when it is not a terminal.
bool DescriptorLine::EnterDeviceMode() {
  termios original{};
  if (tcgetattr(descriptor_, &original) != 0) return false;
  const termios mode = DeviceMode(original);
  if (tcsetattr(descriptor_, TCSANOW, &mode) != 0) return false;
  original_ = original;
  int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(descriptor_, TIOCMBIS, &lines);
  hasModemLines_ = ioctl(descriptor_, TIOCMGET, &lines) == 0;
  return true;
}

bool DescriptorLine::CarrierDropped() const {
  if (!hasModemLines_) return false;
  int lines = 0;
  if (ioctl(descriptor_, TIOCMGET, &lines) != 0) return true;
  return (lines & TIOCM_CD) == 0;
}

void DescriptorLine::DecodeReceived(std::string& bytes, std::size_t from) {
  if (telnet_) telnet_->Decode(bytes, from);
}

std::string_view DescriptorLine::EncodeForSending(std::string_view text,
                                                  std::string& encoded) const {
  return telnet_ ? TelnetProtocol::Encode(text, encoded) : text;
}

void DescriptorLine::DiscardUnread() {
  if (!telnet_) return DiscardArrived(descriptor_);
  std::string arrived;
  for (int reads = 0; reads < kDiscardReads; ++reads) {
    arrived.clear();
    if (ReceiveArrived(descriptor_, arrived, kDiscardChunk) != LineState::kUp) return;
    if (arrived.empty()) return;
    telnet_->Decode(arrived, 0);
  }
}

}  // namespace quorax
