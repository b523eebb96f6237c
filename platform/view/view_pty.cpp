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

namespace {

// A drawing is read in pieces of this size.
constexpr std::size_t kDrawingPiece = 16384;
// Once this much has been drawn and taken, the file starts empty again: seldom enough that a
// drawing costs only its reads.
constexpr off_t kDrawingRestart = off_t{1} << 20;

}  // namespace

// The view's writes append at the file's offset; what they wrote since the last call lies
// between the part already taken and the end, which a read past it finds.
void ViewPty::TakeDrawing(std::string& into) const {
  std::array<char, kDrawingPiece> piece;
  ssize_t got = 0;
  do {
    got = ::pread(drawing_.get(), piece.data(), piece.size(), drawingTaken_);
    if (got <= 0) break;
    into.append(piece.data(), static_cast<std::size_t>(got));
    drawingTaken_ += got;
  } while (static_cast<std::size_t>(got) == piece.size());
  if (drawingTaken_ < kDrawingRestart) return;
  ::ftruncate(drawing_.get(), 0);
  ::lseek(drawing_.get(), 0, SEEK_SET);
  drawingTaken_ = 0;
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
