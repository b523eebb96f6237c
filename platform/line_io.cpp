#include "platform/line_io.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace quorax {

namespace {

constexpr short kHangUpEvents = POLLHUP | POLLERR | POLLNVAL;
constexpr std::size_t kReadChunk = 4096;
// A writable pipe has room for at least this much; a terminal accepts it without a long wait.
constexpr std::size_t kWriteChunk = PIPE_BUF;
// Bounds the draining of a line that keeps receiving while input is being discarded.
constexpr int kDrainReads = 64;

bool Retryable(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// The events `descriptor` reports for `wanted` after waiting at most `timeout` ms; 0 when
// none came or a signal ended the wait.
short PollOne(int descriptor, short wanted, int timeout) {
  pollfd entry{descriptor, wanted, 0};
  if (poll(&entry, 1, timeout) <= 0) return 0;
  return entry.revents;
}

LineState ReadOnce(int descriptor, std::string& into, std::size_t room) {
  char chunk[kReadChunk];
  const ssize_t count = read(descriptor, chunk, std::min(room, sizeof chunk));
  if (count > 0) {
    into.append(chunk, static_cast<std::size_t>(count));
    return LineState::kUp;
  }
  if (count < 0 && Retryable(errno)) return LineState::kUp;
  return LineState::kHungUp;
}

}  // namespace

LineState ReceiveArrived(int descriptor, std::string& into, std::size_t room) {
  const short events = PollOne(descriptor, POLLIN, 0);
  if ((events & POLLIN) && room > 0) return ReadOnce(descriptor, into, room);
  return (events & kHangUpEvents) ? LineState::kHungUp : LineState::kUp;
}

bool ReportsHangUp(int descriptor) {
  return (PollOne(descriptor, 0, 0) & kHangUpEvents) != 0;
}

std::optional<std::size_t> SendPart(int descriptor, std::string_view text,
                                    std::chrono::milliseconds patience) {
  const short events = PollOne(descriptor, POLLOUT, static_cast<int>(patience.count()));
  if (events & kHangUpEvents) return std::nullopt;
  if (!(events & POLLOUT)) return 0;
  const ssize_t count = write(descriptor, text.data(), std::min(text.size(), kWriteChunk));
  if (count >= 0) return static_cast<std::size_t>(count);
  if (Retryable(errno)) return 0;
  return std::nullopt;
}

void DiscardArrived(int descriptor) {
  if (isatty(descriptor)) tcflush(descriptor, TCIFLUSH);
  std::string discarded;
  for (int reads = 0; reads < kDrainReads; ++reads) {
    discarded.clear();
    if (ReceiveArrived(descriptor, discarded, kReadChunk) != LineState::kUp) return;
    if (discarded.empty()) return;
  }
}

}  // namespace quorax
