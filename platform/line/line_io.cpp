#include "platform/line/line_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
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

// The bytes written at once, 0 when the line has no room, nullopt when it has hung up.
std::optional<std::size_t> WriteNow(int descriptor, std::string_view text) {
  const std::string_view piece = text.substr(0, kWriteChunk);
  const ssize_t count = write(descriptor, piece.data(), piece.size());
  if (count >= 0) return static_cast<std::size_t>(count);
  if (Retryable(errno)) return 0;
  return std::nullopt;
}

// The bytes written once the line has room within `patience`, 0 when it has none by then,
// nullopt when it has hung up.
std::optional<std::size_t> WriteWhenRoom(int descriptor, std::string_view text,
                                         std::chrono::milliseconds patience) {
  pollfd entry{descriptor, POLLOUT, 0};
  if (PollOpenToHangup({&entry, 1}, patience) == 0) return 0;
  if (entry.revents & kHangUpEvents) return std::nullopt;
  if (!(entry.revents & POLLOUT)) return 0;
  return WriteNow(descriptor, text);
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

NonBlockingMode::NonBlockingMode(int descriptor)
    : descriptor_(descriptor), foundFlags_(fcntl(descriptor, F_GETFL)) {
  if (foundFlags_ >= 0 && (foundFlags_ & O_NONBLOCK) == 0) {
    fcntl(descriptor_, F_SETFL, foundFlags_ | O_NONBLOCK);
  }
}

NonBlockingMode::~NonBlockingMode() {
  if (foundFlags_ >= 0 && (foundFlags_ & O_NONBLOCK) == 0) fcntl(descriptor_, F_SETFL, foundFlags_);
}

bool SameFile(int first, int second) {
  struct stat one {};
  struct stat other {};
  return fstat(first, &one) == 0 && fstat(second, &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

// The read itself tells what a look would: data, nothing yet, or end of file and errors.
LineState ReceiveArrived(int descriptor, std::string& into, std::size_t room) {
  if (room > 0) return ReadOnce(descriptor, into, room);
  return (EventsNow(descriptor, POLLIN) & kHangUpEvents) ? LineState::kHungUp : LineState::kUp;
}

bool ReportsHangUp(int descriptor) {
  return (EventsNow(descriptor, 0) & kHangUpEvents) != 0;
}

// Most sends, an echo above all, find room at once: the write comes first, and the wait for
// room only when the line is full.
std::optional<std::size_t> SendPart(int descriptor, std::string_view text,
                                    std::chrono::milliseconds patience) {
  std::optional<std::size_t> written = WriteNow(descriptor, text);
  if (written && *written == 0) written = WriteWhenRoom(descriptor, text, patience);
  // A pseudo-terminal carries what was written to its other end from a kernel worker, most
  // often woken on this processor: giving the processor up lets the bytes (the caller's echo
  // above all) leave now instead of after the rest of the door's pass.
  if (written && *written > 0) sched_yield();
  return written;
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
