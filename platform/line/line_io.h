#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorax {

// What a look at a line's receiving side found.
enum class LineState { kUp, kHungUp };

// Moves bytes that have arrived on `descriptor` into `into`, at most `room`, without ever
// blocking (the descriptor itself may be a blocking one). End of file, an I/O error and a
// hang-up report kHungUp; bytes still queued before a hang-up are delivered first.
LineState ReceiveArrived(int descriptor, std::string& into, std::size_t room);

// True when the descriptor reports a hang-up or an error, found without reading or writing.
bool ReportsHangUp(int descriptor);

// Writes a leading part of `text` once the descriptor has room, waiting at most `patience`
// for it; a hang-up signal ends the wait at once. The number of bytes written (0 when there
// was no room yet or a signal came), or nullopt when the line has hung up. The write itself
// never waits, also on a descriptor that blocks.
std::optional<std::size_t> SendPart(int descriptor, std::string_view text,
                                    std::chrono::milliseconds patience);

// Discards what was received but not read: the terminal's input queue and anything readable.
void DiscardArrived(int descriptor);

}  // namespace quorax
