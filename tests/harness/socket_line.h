#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/harness/serial_pty.h"

namespace quorax::testing {

// A caller's connection as a BBS hands it to a door: a connected pair of stream sockets, the
// host's end inherited by a program the test starts (its number goes on DOOR32.SYS line 2)
// and kept by the test as the host keeps it, the caller's end closed on exec so that only the
// test holds it.
class SocketLine {
 public:
  SocketLine() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      throw std::runtime_error("no socket pair");
    }
    host_ = ends[0];
    caller_ = ends[1];
    if (fcntl(host_, F_SETFD, 0) != 0) throw std::runtime_error("host end not inheritable");
  }
  ~SocketLine() {
    close(host_);
    HangUp();
  }
  SocketLine(const SocketLine&) = delete;
  SocketLine& operator=(const SocketLine&) = delete;

  int HostEnd() const { return host_; }

  // What the caller types.
  void Type(std::string_view bytes) const { Write(caller_, bytes); }
  // Adds what the caller receives to `received` until it holds `text`; false after five
  // seconds without it.
  bool ReceiveUntil(std::string& received, std::string_view text) const {
    return ReceiveUntilOn(caller_, received, text);
  }
  // The caller's client closes the connection.
  void HangUp() {
    if (caller_ >= 0) close(caller_);
    caller_ = -1;
  }

  // The host talks on its own end once the door has handed the call back.
  void HostSends(std::string_view bytes) const { Write(host_, bytes); }
  bool HostReceives(std::string& received, std::string_view text) const {
    return ReceiveUntilOn(host_, received, text);
  }

 private:
  static void Write(int descriptor, std::string_view bytes) {
    if (write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("socket write failed");
    }
  }

  int host_ = -1;
  int caller_ = -1;
};

}  // namespace quorax::testing
