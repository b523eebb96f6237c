#include "terminal/key_translation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "terminal/cp437.h"
#include "terminal/key_codes.h"

namespace quorax {

namespace {

constexpr char32_t kEscape = 0x1B;

// PC scan codes beyond the ones the door reacts to.
constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kF2 = 0x3C;
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;
constexpr uint8_t kPageUp = 0x49;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kPageDown = 0x51;
constexpr uint8_t kInsert = 0x52;
constexpr uint8_t kDelete = 0x53;

struct ScanCodeOf {
  int key;
  uint8_t scanCode;
};

using namespace scan_code;

// Curses key codes and the PC scan codes of the same keys.
constexpr std::array<ScanCodeOf, 22> kFunctionKeys{{
    {curses_key::kF0 + 1, kF1},     {curses_key::kF0 + 2, kF2},
    {curses_key::kF0 + 3, kF3},     {curses_key::kF0 + 4, kF4},
    {curses_key::kF0 + 5, kF5},     {curses_key::kF0 + 6, kF6},
    {curses_key::kF0 + 7, kF7},     {curses_key::kF0 + 8, kF8},
    {curses_key::kF0 + 9, kF9},     {curses_key::kF0 + 10, kF10},
    {curses_key::kF0 + 11, kF11},   {curses_key::kF0 + 12, kF12},
    {curses_key::kHome, kHome},     {curses_key::kUp, kUp},
    {curses_key::kPageUp, kPageUp}, {curses_key::kLeft, kLeft},
    {curses_key::kRight, kRight},   {curses_key::kEnd, kEnd},
    {curses_key::kDown, kDown},     {curses_key::kPageDown, kPageDown},
    {curses_key::kInsert, kInsert}, {curses_key::kDelete, kDelete},
}};

// Keys of the ECMA-48 sequences ("ESC [ ... final" or "ESC O final") that curses passes on
// when the terminal's description lacks them: by final byte, and for the "ESC [ n ~" form
// (VT220 editing and function keys) by n.
constexpr std::array<ScanCodeOf, 10> kSequenceFinals{{
    {'A', kUp},
    {'B', kDown},
    {'C', kRight},
    {'D', kLeft},
    {'H', kHome},
    {'F', kEnd},
    {'P', kF1},
    {'Q', kF2},
    {'R', kF3},
    {'S', kF4},
}};
constexpr std::array<ScanCodeOf, 20> kSequenceNumbers{{
    {1, kHome}, {2, kInsert}, {3, kDelete}, {4, kEnd},  {5, kPageUp}, {6, kPageDown}, {7, kHome},
    {8, kEnd},  {11, kF1},    {12, kF2},    {13, kF3},  {14, kF4},    {15, kF5},      {17, kF6},
    {18, kF7},  {19, kF8},    {20, kF9},    {21, kF10}, {23, kF11},   {24, kF12},
}};

// Scan codes of the letter keys A-Z and of the digit keys 0-9 with Alt held.
constexpr std::string_view kAltLetterScanCodes =
    "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1F\x14\x16\x2F"
    "\x11\x2D\x15\x2C";
constexpr std::string_view kAltDigitScanCodes = "\x81\x78\x79\x7A\x7B\x7C\x7D\x7E\x7F\x80";

std::string Extended(uint8_t scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

std::string Extended(char scanCode) {
  return Extended(static_cast<uint8_t>(scanCode));
}

std::string LookUp(std::span<const ScanCodeOf> table, int key) {
  for (const ScanCodeOf& entry : table) {
    if (entry.key == key) return Extended(entry.scanCode);
  }
  return {};
}

std::string FunctionKey(int key) {
  if (key == curses_key::kEnter) return "\r";
  if (key == curses_key::kBackspace) return "\b";
  return LookUp(kFunctionKeys, key);
}

std::string Character(char32_t character) {
  // Most terminals send DEL for the Backspace key. NUL would read as the start of an extended
  // key, so it is dropped.
  if (character == 0x7F) return "\b";
  if (character == 0) return {};
  const std::optional<uint8_t> byte = UnicodeToCp437(character);
  if (!byte) return {};
  return std::string(1, static_cast<char>(*byte));
}

std::string AltKey(char32_t character) {
  if (character >= 'a' && character <= 'z') return Extended(kAltLetterScanCodes[character - 'a']);
  if (character >= 'A' && character <= 'Z') return Extended(kAltLetterScanCodes[character - 'A']);
  if (character >= '0' && character <= '9') return Extended(kAltDigitScanCodes[character - '0']);
  return {};
}

// The key of a sequence by its final byte and first parameter; modifiers are ignored.
std::string SequenceKey(char32_t final, int number) {
  if (final == '~') return LookUp(kSequenceNumbers, number);
  return LookUp(kSequenceFinals, static_cast<int>(final));
}

// Reads the sequence whose parameters start at `next`; returns its key (empty when unknown)
// and leaves `next` after its final byte, or after what there was of an unfinished one.
std::string ReadSequence(std::span<const TerminalInput> inputs, std::size_t& next) {
  constexpr int kLargestNumber = 1000;
  int number = 0;
  bool firstParameter = true;
  while (next < inputs.size() && !inputs[next].functionKey) {
    const char32_t value = inputs[next++].value;
    if (value >= '0' && value <= '9' && firstParameter) {
      number = std::min(number * 10 + static_cast<int>(value - '0'), kLargestNumber);
    } else if (value >= 0x20 && value <= 0x3F) {
      firstParameter = false;
    } else {
      return (value >= 0x40 && value <= 0x7E) ? SequenceKey(value, number) : std::string{};
    }
  }
  return {};
}

bool IsCharacter(std::span<const TerminalInput> inputs, std::size_t at) {
  return at < inputs.size() && !inputs[at].functionKey;
}

// The key that starts with the ESC at inputs[at]; `next` is left after what it used. A lone
// ESC is the Esc key; "ESC [" or "ESC O" with more behind it starts a sequence.
std::string EscapeKey(std::span<const TerminalInput> inputs, std::size_t at, std::size_t& next) {
  next = at + 1;
  if (!IsCharacter(inputs, next)) return "\x1b";
  const char32_t second = inputs[next].value;
  if ((second == '[' || second == 'O') && IsCharacter(inputs, next + 1)) {
    next += 1;
    return ReadSequence(inputs, next);
  }
  std::string alt = AltKey(second);
  if (alt.empty()) return "\x1b";
  ++next;
  return alt;
}

}  // namespace

std::vector<std::string> TranslateKeys(std::span<const TerminalInput> inputs) {
  std::vector<std::string> keys;
  std::size_t at = 0;
  while (at < inputs.size()) {
    const TerminalInput& input = inputs[at];
    std::size_t next = at + 1;
    std::string key;
    if (input.functionKey) {
      key = FunctionKey(static_cast<int>(input.value));
    } else if (input.value == kEscape) {
      key = EscapeKey(inputs, at, next);
    } else {
      key = Character(input.value);
    }
    if (!key.empty()) keys.push_back(std::move(key));
    at = next;
  }
  return keys;
}

}  // namespace quorax
