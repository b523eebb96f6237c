#include "tools/console/shown_text.h"

#include <cstdint>

#include "terminal/cp437.h"
#include "terminal/utf8_codec.h"

namespace quorax {

std::string ShownText(std::string_view text) {
  std::string shown;
  for (char byte : text) AppendUtf8(shown, Cp437ToUnicode(static_cast<uint8_t>(byte)));
  return shown;
}

}  // namespace quorax
