#include "platform/line/line_io.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/process/hangup_signals.h"

namespace quorax {

namespace {

constexpr short kHangUpEvents = POLLHUP | POLLERR | POLLNVAL;
constexpr std::size_t kReadChunk = 4096;
// A writable pipe has room for at least this much.
constexpr std::size_t kWriteChunk = PIPE_BUF;
// Bounds the draining of a line that keeps receiving while input is being discarded.
constexpr int kDrainReads = 64;

bool Retryable(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// The events `descriptor` reports now for `wanted`, without waiting.
short EventsNow(int descriptor, short wanted) {
  pollfd entry{descriptor, wanted, 0};
  if (poll(&entry, 1, 0) <= 0) return 0;
  return entry.revents;
}

// Writes what the descriptor takes now and never waits for more room, even on a descriptor
// that blocks: the hang-up signals are held back outside waits, so a write that waited for a
// caller's XOFF to end could wait for ever. The descriptor's own mode is put back at once; it
// may be shared with the BBS.
ssize_t WriteWithoutWaiting(int descriptor, std::string_view bytes) {
  const int flags = fcntl(descriptor, F_GETFL);
  const bool switchMode = flags >= 0 && (flags & O_NONBLOCK) == 0;
  if (switchMode) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
  const ssize_t count = write(descriptor, bytes.data(), bytes.size());
  const int error = errno;
  if (switchMode) fcntl(descriptor, F_SETFL, flags);
  errno = error;
  return count;
}

// The bytes written at once, 0 when the line has no room, nullopt when it has hung up.
std::optional<std::size_t> WriteNow(int descriptor, std::string_view text) {
  const ssize_t count = WriteWithoutWaiting(descriptor, text.substr(0, kWriteChunk));
  if (count >= 0) return static_cast<std::size_t>(count);
  if (Retryable(errno)) return 0;
  return std::nullopt;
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
  const short events = EventsNow(descriptor, POLLIN);
  if ((events & POLLIN) && room > 0) return ReadOnce(descriptor, into, room);
  return (events & kHangUpEvents) ? LineState::kHungUp : LineState::kUp;
}

bool ReportsHangUp(int descriptor) {
  return (EventsNow(descriptor, 0) & kHangUpEvents) != 0;
}

// Most sends, an echo above all, find room at once: the write comes first, and the wait for
// room only when the line is full.
std::optional<std::size_t> SendPart(int descriptor, std::string_view text,
                                    std::chrono::milliseconds patience) {
  if (const std::optional<std::size_t> written = WriteNow(descriptor, text);
      !written || *written > 0) {
    return written;
  }
  pollfd entry{descriptor, POLLOUT, 0};
  if (PollOpenToHangup({&entry, 1}, patience) == 0) return 0;
  if (entry.revents & kHangUpEvents) return std::nullopt;
  if (!(entry.revents & POLLOUT)) return 0;
  return WriteNow(descriptor, text);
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
