#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace quorax {

// The colour a code character names ("@" 11, "^" 12, "|" 13, "{" 14, "}" 15, "~" 9, "`" 10),
// or -1 for any other character.
int16_t CodeColour(char character);

// ColourSequence(fg, bg) followed by text. A blinking bright colour repeats the sequence and
// turns the second one's bold digit into 5, because the first has already selected bold; a
// blinking dark colour has the digit after ESC "[" turned into 5.
std::string InColour(const Door& door, int16_t fg, int16_t bg, bool blink, std::string_view text);

// Removes every colour-code prefix group ("%*", "*%", "*" or "%" followed by a code
// character) found from position `start` (counted from 1) up to the text's original end.
void StripCodePrefixes(std::string& text, int16_t start);

// Expands the colour-code segments of `coloured` (the call's colour sequence and text) and
// removes the code characters of each segment from `plain`, the visible text.
void ExpandColourCodes(const Door& door, std::string& coloured, std::string& plain, int16_t fg,
                       int16_t bg, bool blink);

}  // namespace quorax
