#include "platform/font8x8.h"

namespace quorax {

const std::array<uint8_t, 8>& Font8x8Glyph(uint8_t) {
  static constexpr std::array<uint8_t, 8> kBlank{};
  return kBlank;
}

}  // namespace quorax
