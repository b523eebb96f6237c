#include "alias/local_part.h"

#include <array>

#include "alias/alias_rule.h"

namespace quorax {

namespace {

// The ASCII letters each code-page-437 letter from 0x80 on stands for; empty for the other
// characters (signs, box drawing, Greek).
constexpr std::array<std::string_view, 128> kFoldedLetters = [] {
  std::array<std::string_view, 128> folded{};
  constexpr std::string_view kFirstRow[] = {
      "C", "u",  "e",  "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "A", "A",  // 0x80
      "E", "ae", "AE", "o", "o", "o", "u", "u", "y", "O", "U", "",  "",  "",  "",  "f",  // 0x90
      "a", "i",  "o",  "u", "n", "N"};                                                   // 0xA0
  for (std::size_t i = 0; i < std::size(kFirstRow); ++i) folded[i] = kFirstRow[i];
  folded[0xE1 - 0x80] = "ss";
  return folded;
}();

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Adds a character of the name, folded and lower-cased, when it may stand in a local part.
void AddCharacter(std::string& localPart, char c) {
  const auto byte = static_cast<unsigned char>(c);
  const std::string_view letters =
      byte >= 0x80 ? kFoldedLetters[byte - 0x80] : std::string_view(&c, 1);
  for (const char letter : letters) {
    const char lower = AsciiLower(letter);
    if (!IsAliasCharacter(lower)) continue;
    if (lower == '.' && (localPart.empty() || localPart.back() == '.')) continue;
    localPart += lower;
  }
}

}  // namespace

std::string LocalPartOfName(std::string_view fullName) {
  std::string localPart;
  bool blankBefore = false;
  for (const char c : fullName) {
    if (c == ' ') {
      blankBefore = true;
      continue;
    }
    if (blankBefore) AddCharacter(localPart, '.');
    blankBefore = false;
    AddCharacter(localPart, c);
  }
  if (localPart.ends_with('.')) localPart.pop_back();
  return localPart;
}

}  // namespace quorax
