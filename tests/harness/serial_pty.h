#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorax::testing {

// True when `descriptor` becomes readable within `timeout`. A pseudo-terminal hands bytes to
// the other side asynchronously, so a test looks for them this way instead of at once.
inline bool WaitReadable(int descriptor,
                         std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
  pollfd entry{descriptor, POLLIN, 0};
  return poll(&entry, 1, static_cast<int>(timeout.count())) > 0 && (entry.revents & POLLIN);
}

// Adds what arrives on `descriptor` to `received` until it holds `text`; false when `text` has
// not come within five seconds or the other end has closed.
inline bool ReceiveUntilOn(int descriptor, std::string& received, std::string_view text) {
  char chunk[4096];
  while (received.find(text) == std::string::npos &&
         WaitReadable(descriptor, std::chrono::seconds(5))) {
    const ssize_t got = read(descriptor, chunk, sizeof chunk);
    if (got <= 0) break;
    received.append(chunk, static_cast<std::size_t>(got));
  }
  return received.find(text) != std::string::npos;
}

// True when `descriptor` is an open descriptor of this process.
inline bool StillOpen(int descriptor) {
  return fcntl(descriptor, F_GETFD) >= 0;
}

// A pseudo-terminal pair: the test holds the master (the caller's end) and hands the slave's
// path to the code under test. The master is closed on exec, so that a program the test starts
// never holds the caller's end and sees the hang-up when the test closes it.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    char path[256];
    if (ptsname_r(master_, path, sizeof path) != 0) throw std::runtime_error("no slave name");
    slavePath_ = path;
  }
  ~PseudoTerminal() { CloseMaster(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Master() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

  // Gives the terminal a window size, as a terminal window tells its programs.
  void SetSize(unsigned short columns, unsigned short rows) const {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) throw std::runtime_error("no window size");
  }

  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // What the caller types.
  void Type(std::string_view bytes) const {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("pseudo-terminal write failed");
    }
  }

  // What the caller received: `count` bytes, or fewer when none come for a while.
  std::string Receive(std::size_t count) const {
    std::string received;
    char chunk[4096];
    while (received.size() < count && WaitReadable(master_)) {
      const ssize_t got = read(master_, chunk, std::min(sizeof chunk, count - received.size()));
      if (got <= 0) break;
      received.append(chunk, static_cast<std::size_t>(got));
    }
    return received;
  }

  // Adds what the caller receives to `received` until it holds `text`; false when `text` has
  // not come within five seconds.
  bool ReceiveUntil(std::string& received, std::string_view text) const {
    return ReceiveUntilOn(master_, received, text);
  }

 private:
  int master_ = -1;
  std::string slavePath_;
};

// Compares the settings a test cares to see restored.
inline bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b) &&
         std::string_view(reinterpret_cast<const char*>(a.c_cc), NCCS) ==
             std::string_view(reinterpret_cast<const char*>(b.c_cc), NCCS);
}

}  // namespace quorax::testing
