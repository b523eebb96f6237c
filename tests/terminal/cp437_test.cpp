/*
 * Checks the mapping between PC code page 437 bytes and Unicode in both directions. Cp437ToUnicode
 * is tested on chosen bytes and then for distinct results over the whole range; UnicodeToCp437 is
 * tested by sending the upper half there and back, and on characters that have no byte. The two
 * directions are not mirror images for control codes: byte 0x0D is shown as a note, yet a typed
 * carriage return stays 0x0D.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace quorax {
namespace {

struct GlyphCase {
  uint8_t byte;
  char32_t character;
};

// The byte in hex, as the table of the code page has it.
void PrintTo(const GlyphCase& c, std::ostream* out) {
  // The high half of the byte picks the first digit: 0xC9 gives index 12, "C", then index 9, "9".
  constexpr char kDigits[] = "0123456789ABCDEF";
  *out << "0x" << kDigits[c.byte >> 4] << kDigits[c.byte & 0xF];
}

class Cp437Test : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Test, ShowsTheByteAsThePcGlyph) {
  EXPECT_EQ(Cp437ToUnicode(GetParam().byte), GetParam().character);
}

INSTANTIATE_TEST_SUITE_P(
    Spots, Cp437Test,
    ::testing::Values(GlyphCase{0x00, U' '}, GlyphCase{0x01, U'☺'}, GlyphCase{0x03, U'♥'},
                      GlyphCase{0x07, U'•'}, GlyphCase{0x0D, U'♪'}, GlyphCase{0x10, U'►'},
                      GlyphCase{0x13, U'‼'}, GlyphCase{0x1B, U'←'}, GlyphCase{0x1F, U'▼'},
                      GlyphCase{0x20, U' '}, GlyphCase{0x41, U'A'}, GlyphCase{0x7E, U'~'},
                      GlyphCase{0x7F, U'⌂'}, GlyphCase{0x80, U'Ç'}, GlyphCase{0x9E, U'₧'},
                      GlyphCase{0xB0, U'░'}, GlyphCase{0xB3, U'│'}, GlyphCase{0xC4, U'─'},
                      GlyphCase{0xC9, U'╔'}, GlyphCase{0xCD, U'═'}, GlyphCase{0xDA, U'┌'},
                      GlyphCase{0xDB, U'█'}, GlyphCase{0xDF, U'▀'}, GlyphCase{0xE1, U'ß'},
                      GlyphCase{0xE6, U'µ'}, GlyphCase{0xF9, U'∙'}, GlyphCase{0xFA, U'·'},
                      GlyphCase{0xFE, U'■'}, GlyphCase{0xFF, U'\u00A0'}));

// Bytes 0x00 and 0x20 both show as a space, so the loop starts at 1 and skips 0x20. Byte 0xFF
// looks blank too but stays in, as its no-break space is a different character.
TEST(Cp437, ShowsEveryByteButTheBlanksAsADifferentCharacter) {
  std::set<char32_t> seen;
  for (int byte = 1; byte <= 0xFF; ++byte) {
    if (byte == 0x20) continue;
    // insert reports false in second when the character is already in the set, which means an
    // earlier byte shows the same glyph.
    EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<uint8_t>(byte))).second) << byte;
  }
}

TEST(Cp437, TakesTypedCharactersBackToTheirBytes) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(byte))), byte);
  }
  EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
  EXPECT_EQ(UnicodeToCp437(U'\r'), '\r');
  // An empty result, not a substitute character, marks something the code page lacks.
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'ø'), std::nullopt);
}

}  // namespace
}  // namespace quorax
