#pragma once

#include <array>
#include <cstdint>

namespace quorax {

// The 8x8 glyph of a character: eight rows from the top, the leftmost column in the high bit.
// Printable ASCII has glyphs; every other byte is blank.
const std::array<uint8_t, 8>& Font8x8Glyph(uint8_t character);

}  // namespace quorax
