#include "platform/view/console_link.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>

namespace quorax {

bool ConsoleLink::Receive() {
  // A bounded read per call: a console that floods the door cannot keep it here.
  std::array<char, 4096> chunk{};
  for (int read = 0; read < 4; ++read) {
    const ssize_t got = ::recv(descriptor_.get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (got == 0) return false;
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    reader_.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
  }
  return true;
}

bool ConsoleLink::Send(ConsoleMessageKind kind, std::string_view payload) {
  do {
    const std::string_view piece = payload.substr(0, kLargestConsolePayload);
    queue_ += FrameConsoleMessage(kind, piece);
    payload.remove_prefix(piece.size());
  } while (!payload.empty());
  if (queue_.size() > kLargestQueue) return false;
  return Flush();
}

bool ConsoleLink::Flush() {
  while (!queue_.empty()) {
    const ssize_t sent =
        ::send(descriptor_.get(), queue_.data(), queue_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    queue_.erase(0, static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace quorax
