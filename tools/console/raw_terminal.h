#pragma once

#include <termios.h>

#include <string>

namespace quorax {

// Puts this program's terminal in raw mode for the guard's lifetime. At the end the terminal
// gets its own strings that leave full-screen mode (normal attributes, visible cursor, keypad
// off, the main screen back), since the door's view may have ended without sending them, and
// its settings as they were.
class RawTerminal {
 public:
  RawTerminal();
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  termios saved_{};
  bool changed_ = false;
  std::string reset_;
};

}  // namespace quorax
