#include "platform/font8x8.h"
#include "platform/local_console.h"

namespace quorax {

void LocalConsole::DrawBigText(std::string_view text, std::string_view fill, int row, int col,
                               uint8_t attribute) {
  const uint8_t ink = fill.empty() ? 0xDB : static_cast<uint8_t>(fill.front());
  for (std::size_t letter = 0; letter < text.size(); ++letter) {
    const auto& glyph = Font8x8Glyph(static_cast<uint8_t>(text[letter]));
    const int left = col + static_cast<int>(letter) * 8;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int r = row + y;
        const int c = left + x;
        const bool set = (glyph[y] & (0x80 >> x)) != 0;
        if (set && r >= 1 && r <= kScreenRows && c >= 1 && c <= kScreenColumns) {
          screen_.At(r, c) = Cell{ink, attribute};
        }
      }
    }
  }
  Present();
}

}  // namespace quorax
