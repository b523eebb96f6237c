#include "platform/view/view_pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace quorax {

std::unique_ptr<ViewPty> ViewPty::Open() {
  FileDescriptor master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (master.get() < 0) return nullptr;
  std::array<char, 128> name{};
  if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0 ||
      ::ptsname_r(master.get(), name.data(), name.size()) != 0) {
    return nullptr;
  }
  FileDescriptor slave(::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  FileDescriptor drawing(::memfd_create("quorax-view", MFD_CLOEXEC));
  termios shellMode{};
  if (slave.get() < 0 || drawing.get() < 0 || ::tcgetattr(slave.get(), &shellMode) != 0) {
    return nullptr;
  }
  auto pty = std::unique_ptr<ViewPty>(
      new ViewPty(std::move(master), std::move(slave), std::move(drawing), shellMode));
  pty->EnterViewMode();
  return pty;
}

ViewPty::ViewPty(FileDescriptor master, FileDescriptor slave, FileDescriptor drawing,
                 const termios& shellMode)
    : master_(std::move(master)),
      slave_(std::move(slave)),
      drawing_(std::move(drawing)),
      shellMode_(shellMode) {}

void ViewPty::Resize(const WindowSize& size) const {
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.columns);
  ::ioctl(master_.get(), TIOCSWINSZ, &window);
}

// The view's writes have moved the file's offset past what they wrote; the file then starts
// empty again.
void ViewPty::TakeDrawing(std::string& into) const {
  const off_t drawn = ::lseek(drawing_.get(), 0, SEEK_CUR);
  if (drawn <= 0) return;
  const std::size_t start = into.size();
  into.resize(start + static_cast<std::size_t>(drawn));
  const ssize_t got =
      ::pread(drawing_.get(), into.data() + start, static_cast<std::size_t>(drawn), 0);
  into.resize(start + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  ::ftruncate(drawing_.get(), 0);
  ::lseek(drawing_.get(), 0, SEEK_SET);
}

void ViewPty::TakeShellOutput(std::string& into, std::size_t room) const {
  std::array<char, 4096> chunk{};
  while (room > 0) {
    const ssize_t got = ::read(master_.get(), chunk.data(), std::min(chunk.size(), room));
    if (got <= 0) return;
    into.append(chunk.data(), static_cast<std::size_t>(got));
    room -= static_cast<std::size_t>(got);
  }
}

void ViewPty::TypeKeys(std::string_view keys) const {
  while (!keys.empty()) {
    const ssize_t written = ::write(master_.get(), keys.data(), keys.size());
    if (written <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ViewPty::Flush() const {
  ::tcflush(slave_.get(), TCIOFLUSH);
  std::string discarded;
  TakeShellOutput(discarded, std::size_t{1} << 20);
  discarded.clear();
  TakeDrawing(discarded);
}

void ViewPty::EnterShellMode() const {
  ::tcsetattr(slave_.get(), TCSANOW, &shellMode_);
}

void ViewPty::EnterViewMode() const {
  termios mode = shellMode_;
  ::cfmakeraw(&mode);
  ::tcsetattr(slave_.get(), TCSANOW, &mode);
}

}  // namespace quorax
