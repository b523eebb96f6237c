/*
 * Checks the 8 by 8 font by turning glyphs into text pictures, which can be compared and read in a
 * failure message. Two letters fix the orientation, and the remaining tests go over the printable
 * ASCII range and a sample of bytes outside it.
 */
#include "terminal/font8x8.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorax {
namespace {

std::string Picture(uint8_t character) {
  std::string picture;
  for (uint8_t row : Font8x8Glyph(character)) {
    // Going from bit 7 down to 0 puts the high bit on the left: 0xFE becomes "#######." and 0x10
    // becomes "...#....".
    for (int bit = 7; bit >= 0; --bit) picture += ((row >> bit) & 1) ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

TEST(Font8x8, DrawsTheLeftmostColumnFromTheHighBit) {
  EXPECT_EQ(Picture('E'),
            "#######.\n"
            "#.......\n"
            "#.......\n"
            "#####...\n"
            "#.......\n"
            "#.......\n"
            "#######.\n"
            "........\n");
  EXPECT_EQ(Picture('!'),
            "...#....\n"
            "...#....\n"
            "...#....\n"
            "...#....\n"
            "...#....\n"
            "........\n"
            "...#....\n"
            "........\n");
}

TEST(Font8x8, GivesEveryPrintableCharacterAGlyphOfItsOwn) {
  std::map<std::string, char> owners;
  for (int character = 0x21; character <= 0x7E; ++character) {
    const std::string picture = Picture(static_cast<uint8_t>(character));
    EXPECT_NE(picture.find('#'), std::string::npos) << static_cast<char>(character);
    // emplace leaves an existing entry alone and returns it, so on a clash owner is the earlier
    // character with the same picture and can be named in the message.
    const auto [owner, added] = owners.emplace(picture, static_cast<char>(character));
    EXPECT_TRUE(added) << static_cast<char>(character) << " looks like " << owner->second;
  }
}

TEST(Font8x8, LeavesBlankAndNonAsciiBytesEmpty) {
  for (int character : {0x00, 0x01, 0x1F, 0x20, 0x7F, 0x80, 0xDB, 0xFF}) {
    for (uint8_t row : Font8x8Glyph(static_cast<uint8_t>(character)))
      EXPECT_EQ(row, 0) << character;
  }
}

}  // namespace
}  // namespace quorax
