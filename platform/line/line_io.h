#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorax {

// A descriptor in non-blocking mode for the guard's lifetime, its file status flags put back
// exactly as found afterwards (they may be shared with the BBS). A line's descriptors are in
// this mode for the whole call, so no read or write of the call ever waits and none needs a
// mode change of its own.
class NonBlockingMode {
 public:
  explicit NonBlockingMode(int descriptor);
  ~NonBlockingMode();
  NonBlockingMode(const NonBlockingMode&) = delete;
  NonBlockingMode& operator=(const NonBlockingMode&) = delete;

 private:
  int descriptor_;
  int foundFlags_;
};

// True when the two descriptors are the same file, so that what one reports of a hang-up the
// other reports too.
bool SameFile(int first, int second);

// What a look at a line's receiving side found.
enum class LineState { kUp, kHungUp };

// The functions below take a descriptor in non-blocking mode (see NonBlockingMode).

// Moves bytes that have arrived on `descriptor` into `into`, at most `room`, without waiting.
// End of file, an I/O error and a hang-up report kHungUp; bytes still queued before a hang-up
// are delivered first.
LineState ReceiveArrived(int descriptor, std::string& into, std::size_t room);

// True when the descriptor reports a hang-up or an error, found without reading or writing.
bool ReportsHangUp(int descriptor);

// Writes a leading part of `text` once the descriptor has room, waiting at most `patience`
// for it; a hang-up signal ends the wait at once. The number of bytes written (0 when there
// was no room yet or a signal came), or nullopt when the line has hung up. The write itself
// never waits: the hang-up signals are held back outside waits, so a write that waited for a
// caller's XOFF to end could wait for ever.
std::optional<std::size_t> SendPart(int descriptor, std::string_view text,
                                    std::chrono::milliseconds patience);

// Discards what was received but not read: the terminal's input queue and anything readable.
void DiscardArrived(int descriptor);

}  // namespace quorax
