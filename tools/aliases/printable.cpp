#include "tools/aliases/printable.h"

#include <cstddef>

namespace quorax {

namespace {

constexpr std::size_t kLongestQuote = 40;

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
    const auto byte = static_cast<unsigned char>(c);
    shown += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
  }
  return shown;
}

}  // namespace

std::string Printable(std::string_view text) {
  return Escaped(text, false);
}

std::string Quoted(std::string_view text) {
  if (text.size() > kLongestQuote)
    return '"' + Escaped(text.substr(0, kLongestQuote), true) + "...\"";
  return '"' + Escaped(text, true) + '"';
}

}  // namespace quorax
