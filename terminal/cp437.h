#pragma once

#include <cstdint>
#include <optional>

namespace quorax {

// The Unicode character a code-page-437 byte shows on the PC screen: the PC's symbols for the
// control bytes 0x01-0x1F and 0x7F, the accented letters, Greek letters and box drawing of
// 0x80-0xFF. Byte 0x00 shows as a blank.
char32_t Cp437ToUnicode(uint8_t byte);

// The code-page-437 byte of a character typed as Unicode: ASCII as itself, characters of the
// upper half (0x80-0xFF) by their glyph; nothing for a character the code page lacks.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

}  // namespace quorax
