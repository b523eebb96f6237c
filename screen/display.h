#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/session.h"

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

// Removes every colour-code prefix group ("%*", "*%", "*" or "%" followed by a code
// character) found from position `start` (counted from 1) up to the text's original end.
void StripCodePrefixes(std::string& text, int16_t start);

// Shows text to the caller and on the local screen. `text` receives the case change.
// row and col of 0 keep the current position; letterCase 1 upper-cases, -1 lower-cases;
// codes nonzero expands the colour codes.
void WriteText(Door& door, std::string& text, int16_t fg, int16_t bg, int16_t blink, int16_t bell,
               int16_t row, int16_t col, int16_t newline, int16_t centre, int16_t letterCase,
               int16_t codes);

// The same for a text the caller keeps no copy of.
void WriteText(Door& door, std::string_view text, int16_t fg, int16_t bg, int16_t blink,
               int16_t bell, int16_t row, int16_t col, int16_t newline, int16_t centre,
               int16_t letterCase, int16_t codes);

}  // namespace quorax
