#include "platform/line/termios_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files/files.h"
#include "platform/line/line_mode.h"

namespace quorax {

namespace {

constexpr int16_t kHighestPort = 15;

termios DeviceMode(const termios& original) {
  termios mode = CallerLineMode(original);
  mode.c_cflag |= CRTSCTS | CREAD;
  mode.c_cflag &= ~HUPCL;
  return mode;
}

// Saves the device's settings in `original` and switches it to the call's; false when the
// device is not a terminal.
bool EnterDeviceMode(int descriptor, termios& original) {
  if (tcgetattr(descriptor, &original) != 0) return false;
  const termios mode = DeviceMode(original);
  return tcsetattr(descriptor, TCSANOW, &mode) == 0;
}

// A device without modem lines refuses this; that is no fault.
void RaiseDtrAndRts(int descriptor) {
  int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(descriptor, TIOCMBIS, &lines);
}

bool HasModemLines(int descriptor) {
  int lines = 0;
  return ioctl(descriptor, TIOCMGET, &lines) == 0;
}

}  // namespace

std::string ComDevicePath(int16_t port) {
  if (port < 1 || port > kHighestPort) return {};
  const std::string name = "COM" + std::to_string(port);
  if (const char* device = std::getenv(name.c_str()); device != nullptr && *device != '\0') {
    return device;
  }
  return "/dev/ttyS" + std::to_string(port - 1);
}

std::unique_ptr<TermiosLine> TermiosLine::Open(int16_t port, Failure& failure) {
  const std::string path = ComDevicePath(port);
  if (path.empty()) {
    failure = {failure_code::kDeviceUnavailable, 0, "COM" + std::to_string(port),
               "no device: COM ports go from 1 to " + std::to_string(kHighestPort)};
    return nullptr;
  }
  const int descriptor = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios original{};
  if (descriptor < 0 || !EnterDeviceMode(descriptor, original)) {
    const int error = errno;
    failure = {FailureCodeForPath(error, path), 0, path, SystemErrorText(error)};
    if (descriptor >= 0) close(descriptor);
    return nullptr;
  }
  RaiseDtrAndRts(descriptor);
  return std::unique_ptr<TermiosLine>(
      new TermiosLine(descriptor, original, HasModemLines(descriptor)));
}

TermiosLine::TermiosLine(int descriptor, const termios& original, bool hasModemLines)
    : descriptor_(descriptor), original_(original), hasModemLines_(hasModemLines) {}

TermiosLine::~TermiosLine() {
  // With hang-up on close the kernel would lower DTR when ours is the device's last open
  // descriptor, and the caller would be cut off while the BBS takes the call back.
  termios restored = original_;
  restored.c_cflag &= ~HUPCL;
  tcsetattr(descriptor_, TCSANOW, &restored);
  close(descriptor_);
}

bool TermiosLine::CarrierDropped() const {
  if (!hasModemLines_) return false;
  int lines = 0;
  if (ioctl(descriptor_, TIOCMGET, &lines) != 0) return true;
  return (lines & TIOCM_CD) == 0;
}

}  // namespace quorax
