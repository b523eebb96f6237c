#pragma once

#include <termios.h>

namespace quorax {

// The terminal settings for a line that carries a caller: no echo, no line editing, no
// signals or translations from received bytes, no output processing, XON/XOFF flow control,
// reads that return as soon as one byte is there. Speed, character size and parity stay as
// they were, since the BBS set them for its modem.
termios CallerLineMode(const termios& current);

}  // namespace quorax
