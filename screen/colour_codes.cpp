#include "screen/colour_codes.h"

#include <array>
#include <utility>

#include "screen/display.h"

namespace quorax {

namespace {

// The byte (counted from 0) that a blinking dark colour turns into 5: the 0 after ESC "[".
constexpr std::size_t kDarkBlinkByte = 2;
// The same byte of the repeated sequence of a blinking bright colour.
constexpr std::size_t kBrightBlinkByte = 12;

bool IsPrefix(char character) {
  return character == '*' || character == '%';
}

bool IsTwoCharacterPrefix(std::string_view text) {
  return text == "%*" || text == "*%";
}

// The prefix standing right before the code character at `opening`.
struct Prefix {
  std::size_t length = 0;
  bool dark = false;
  bool blink = false;
};

Prefix PrefixBefore(std::string_view coloured, std::size_t opening) {
  if (opening >= 2 && IsTwoCharacterPrefix(coloured.substr(opening - 2, 2))) {
    return {2, true, true};
  }
  if (opening >= 1 && IsPrefix(coloured[opening - 1])) {
    const bool dark = coloured[opening - 1] == '*';
    return {1, dark, !dark};
  }
  return {};
}

void RemoveFirst(std::string& text, char character) {
  const std::size_t at = text.find(character);
  if (at != std::string::npos) text.erase(at, 1);
}

// Length of the prefix group (prefix and code character) at `at`, or 0.
std::size_t PrefixGroupAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.size() >= 3 && IsTwoCharacterPrefix(rest.substr(0, 2)) && CodeColour(rest[2]) >= 0) {
    return 3;
  }
  if (rest.size() >= 2 && IsPrefix(rest[0]) && CodeColour(rest[1]) >= 0) return 2;
  return 0;
}

// Replaces the segment opened at `opening` and closed at `closing` by its coloured form.
void ColourSegment(const Door& door, std::string& coloured, std::size_t opening,
                   std::size_t closing, int16_t fg, int16_t bg, bool blink) {
  const Prefix prefix = PrefixBefore(coloured, opening);
  int16_t colour = CodeColour(coloured[opening]);
  if (prefix.dark) colour = static_cast<int16_t>(colour - 8);
  const std::string_view whole = coloured;
  std::string expanded{whole.substr(0, opening - prefix.length)};
  expanded += kResetAttributes;
  expanded +=
      InColour(door, colour, bg, prefix.blink, whole.substr(opening + 1, closing - opening - 1));
  expanded += kResetAttributes;
  expanded += InColour(door, fg, bg, blink, whole.substr(closing + 1));
  coloured = std::move(expanded);
}

}  // namespace

int16_t CodeColour(char character) {
  constexpr std::array<std::pair<char, int16_t>, 7> kCodes{
      {{'@', 11}, {'^', 12}, {'|', 13}, {'{', 14}, {'}', 15}, {'~', 9}, {'`', 10}}};
  for (const auto& [code, colour] : kCodes) {
    if (code == character) return colour;
  }
  return -1;
}

std::string InColour(const Door& door, int16_t fg, int16_t bg, bool blink, std::string_view text) {
  const std::string sequence = ColourSequence(door, fg, bg).Joined();
  std::string result = sequence;
  if (blink && fg > 7) result += sequence;
  result += text;
  if (blink) result[fg > 7 ? kBrightBlinkByte : kDarkBlinkByte] = '5';
  return result;
}

// After a removal the same position is tested again: it now holds what followed the group,
// which may be the next group.
void StripCodePrefixes(std::string& text, int16_t start) {
  std::size_t at = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  while (at < text.size()) {
    if (const std::size_t group = PrefixGroupAt(text, at); group > 0) {
      text.erase(at, group);
    } else {
      ++at;
    }
  }
}

void ExpandColourCodes(const Door& door, std::string& coloured, std::string& plain, int16_t fg,
                       int16_t bg, bool blink) {
  for (std::size_t at = 0; at < coloured.size(); ++at) {
    const char code = coloured[at];
    if (CodeColour(code) < 0) continue;
    const std::size_t closing = coloured.find(code, at + 1);
    if (closing == std::string::npos) continue;
    RemoveFirst(plain, code);
    RemoveFirst(plain, code);
    ColourSegment(door, coloured, at, closing, fg, bg, blink);
  }
}

}  // namespace quorax
