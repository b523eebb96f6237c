#include "platform/view/view_pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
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
  if (slave.get() < 0) return nullptr;
  return std::unique_ptr<ViewPty>(new ViewPty(std::move(master), std::move(slave)));
}

void ViewPty::Resize(const WindowSize& size) const {
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.columns);
  ::ioctl(master_.get(), TIOCSWINSZ, &window);
}

void ViewPty::TakeDrawn(std::string& into, std::size_t room) const {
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
  TakeDrawn(discarded, std::size_t{1} << 20);
}

}  // namespace quorax
