/*
 * Both public functions share one byte-by-byte escaper and differ only in whether a double quote
 * is escaped too.
 */
#include "terminal/printable.h"

namespace quorax {

namespace {

bool ShownAsItIs(char c, bool inQuotes) {
  return c >= ' ' && c <= '~' && c != '\\' && !(inQuotes && c == '"');
}

std::string Escaped(std::string_view text, bool inQuotes) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    if (ShownAsItIs(c, inQuotes)) {
      shown += c;
      continue;
    }
    // Where char is signed, shifting a byte such as 0xE9 would give a negative index; made
    // unsigned, it picks digits 14 and 9, shown as \xE9.
    const auto byte = static_cast<unsigned char>(c);
    shown += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
  }
  return shown;
}

}  // namespace

std::string Printable(std::string_view text) {
  return Escaped(text, false);
}

std::string PrintableInQuotes(std::string_view text) {
  return Escaped(text, true);
}

}  // namespace quorax
