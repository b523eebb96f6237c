#include "platform/line/driver_line.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/line/line_mode.h"

namespace quorax {

namespace {

// True when `descriptor` is open with one of the two access modes given.
bool OpenFor(int descriptor, int accessMode) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) return false;
  const int mode = flags & O_ACCMODE;
  return mode == accessMode || mode == O_RDWR;
}

}  // namespace

CallerModeGuard::CallerModeGuard(int descriptor) : descriptor_(descriptor) {
  termios current{};
  if (tcgetattr(descriptor_, &current) != 0) return;
  original_ = current;
  const termios mode = CallerLineMode(current);
  tcsetattr(descriptor_, TCSANOW, &mode);
}

CallerModeGuard::~CallerModeGuard() {
  if (original_) tcsetattr(descriptor_, TCSANOW, &*original_);
}

std::unique_ptr<DriverLine> DriverLine::Open() {
  if (!OpenFor(STDIN_FILENO, O_RDONLY) || !OpenFor(STDOUT_FILENO, O_WRONLY)) return nullptr;
  return std::unique_ptr<DriverLine>(new DriverLine());
}

DriverLine::DriverLine()
    : input_(STDIN_FILENO),
      output_(STDOUT_FILENO),
      inputFlags_(STDIN_FILENO),
      outputFlags_(STDOUT_FILENO) {}

int DriverLine::ReceiveDescriptor() const {
  return STDIN_FILENO;
}

int DriverLine::SendDescriptor() const {
  return STDOUT_FILENO;
}

}  // namespace quorax
