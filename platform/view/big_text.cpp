#include <cstdint>

#include "platform/view/local_console.h"
#include "terminal/font8x8.h"

namespace quorax {

namespace {

constexpr int kGlyphSize = 8;

}  // namespace

void LocalConsole::DrawBigText(std::string_view text, std::string_view fill, int row, int col,
                               uint8_t attribute) {
  const uint8_t ink = fill.empty() ? 0xDB : static_cast<uint8_t>(fill.front());
  // Positions are reckoned wide, so letters far off the screen are skipped, never overflowed.
  for (std::size_t letter = 0; letter < text.size(); ++letter) {
    const int64_t left = int64_t{col} + static_cast<int64_t>(letter) * kGlyphSize;
    if (left > kScreenColumns) break;
    const auto& glyph = Font8x8Glyph(static_cast<uint8_t>(text[letter]));
    for (int y = 0; y < kGlyphSize; ++y) {
      for (int x = 0; x < kGlyphSize; ++x) {
        const int64_t r = int64_t{row} + y;
        const int64_t c = left + x;
        const bool set = (glyph[y] & (0x80 >> x)) != 0;
        if (set && r >= 1 && r <= kScreenRows && c >= 1 && c <= kScreenColumns) {
          screen_.At(static_cast<int>(r), static_cast<int>(c)) = Cell{ink, attribute};
        }
      }
    }
  }
  MarkChanged();
}

}  // namespace quorax
