#pragma once

#include <span>
#include <string>
#include <vector>

namespace quorax {

// Key codes of a curses keyboard in keypad mode. The values are curses' own; the terminal that
// reads them checks them against the curses header.
namespace curses_key {
inline constexpr int kDown = 0402;
inline constexpr int kUp = 0403;
inline constexpr int kLeft = 0404;
inline constexpr int kRight = 0405;
inline constexpr int kHome = 0406;
inline constexpr int kBackspace = 0407;
inline constexpr int kF0 = 0410;  // function key n is kF0 + n
inline constexpr int kDelete = 0512;
inline constexpr int kInsert = 0513;
inline constexpr int kPageDown = 0522;
inline constexpr int kPageUp = 0523;
inline constexpr int kEnter = 0527;
inline constexpr int kEnd = 0550;
}  // namespace curses_key

// One thing the terminal delivered: a typed character (Unicode), or a curses key code.
struct TerminalInput {
  bool functionKey = false;
  char32_t value = 0;
  bool operator==(const TerminalInput&) const = default;
};

// The PC key strings of a burst of terminal input (everything that was waiting at one moment):
// a character as its code-page-437 byte, an extended key as 0 and its scan code. Enter gives
// 13, Backspace 8, Esc 27; ESC directly followed by a letter or digit is that key with Alt, as
// terminals send Alt. Characters and keys the PC keyboard cannot produce are dropped.
std::vector<std::string> TranslateKeys(std::span<const TerminalInput> inputs);

}  // namespace quorax
