#include "tools/aliases/printable.h"

#include <cstddef>

namespace quorax {

namespace {

constexpr std::size_t kLongestQuote = 40;

}  // namespace

std::string Quoted(std::string_view text) {
  if (text.size() > kLongestQuote) {
    return '"' + PrintableInQuotes(text.substr(0, kLongestQuote)) + "...\"";
  }
  return '"' + PrintableInQuotes(text) + '"';
}

}  // namespace quorax
