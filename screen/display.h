#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace quorax {

// The two halves of an ANSI colour sequence: the foreground part is always 7 bytes and the
// background part 3, so a whole sequence is 10 bytes long (the blink rule relies on it).
struct ColourParts {
  std::string foreground;
  std::string background;

  std::string Joined() const { return foreground + background; }
};

// The sequence that puts the terminal's colours and attributes back to its defaults.
inline constexpr std::string_view kResetAttributes = "\x1b[0m";

// The sequence that selects fg on bg; white on black for a caller who takes no colours.
ColourParts ColourSequence(const Door& door, int16_t fg, int16_t bg);

// A case change of the text shown; the caller's own text is never changed.
enum class LetterCase : int16_t { kKeep = 0, kUpper = 1, kLower = -1 };

// The options of one WriteText call, all off by default:
//   WriteText(door, text, {.fg = 14, .row = 10, .newline = true}).
struct TextStyle {
  int16_t fg = 0;
  int16_t bg = 0;
  bool blink = false;    // the whole text blinks
  bool bell = false;     // a bell byte follows the text to the caller
  int16_t row = 0;       // 0 keeps the current row
  int16_t col = 0;       // 0 keeps the current column
  bool newline = false;  // one new line after the text
  bool centre = false;   // centred on the line, replacing the column
  LetterCase letterCase = LetterCase::kKeep;
  bool codes = false;  // expand the colour codes
};

// The text in the letter case asked for (ASCII letters only).
std::string InLetterCase(std::string_view text, LetterCase letterCase);

// Shows text to the caller and on the local screen.
void WriteText(Door& door, std::string_view text, const TextStyle& style = {});

}  // namespace quorax
