/*
 * Checks how terminal input becomes the key strings a PC program expects. TranslateKeys takes a
 * whole list of inputs, each either a curses key code or a typed character, and returns one string
 * per key: a single byte for ordinary keys, or NUL and a scan code for extended ones. Since an ESC
 * may be a key, an Alt prefix or the start of a raw sequence, the result depends on what follows
 * it in the same list.
 */
#include "terminal/key_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/key_codes.h"

namespace quorax {
namespace {

// The true flag marks a curses key code. The number alone would be ambiguous, as key codes share
// their range with Unicode characters.
TerminalInput Key(int code) {
  return {true, static_cast<char32_t>(code)};
}

std::vector<TerminalInput> Typed(std::u32string_view characters) {
  std::vector<TerminalInput> inputs;
  for (char32_t character : characters) inputs.push_back({false, character});
  return inputs;
}

std::string Extended(uint8_t scanCode) {
  // The NUL is built by count, because a "\0" literal would convert to an empty string.
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

struct TranslationCase {
  const char* name;
  // Inputs and keys need not match in number: a raw sequence of several characters gives one key,
  // and an input with no PC counterpart gives none.
  std::vector<TerminalInput> inputs;
  std::vector<std::string> keys;
};

void PrintTo(const TranslationCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyTranslationTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(KeyTranslationTest, GivesPcKeyStrings) {
  EXPECT_EQ(TranslateKeys(GetParam().inputs), GetParam().keys);
}

std::string CaseName(const ::testing::TestParamInfo<TranslationCase>& info) {
  return info.param.name;
}

using namespace scan_code;

// What follows ESC decides. A letter or digit makes an Alt key, so ESC and "1" give scan code
// 0x78, while punctuation leaves two separate keys. "ESC O" and "ESC [" begin raw sequences only
// if more follows; alone they are Alt-O and two plain keys. A sequence that is unknown, or cut off
// after its first digits, is dropped whole, and typing after an unknown one still comes through,
// as the "a" shows. The eleven-digit number does not fit in 32 bits and must not wrap round to a
// known key. Modifiers are ignored: "1;5C" is a plain right arrow.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyTranslationTest,
    ::testing::Values(
        TranslationCase{"Letters", Typed(U"aZ9"), {"a", "Z", "9"}},
        TranslationCase{"EnterIsCarriageReturn", Typed(U"\r"), {"\r"}},
        TranslationCase{"KeypadEnter", {Key(curses_key::kEnter)}, {"\r"}},
        TranslationCase{"DeleteIsBackspace", Typed(U"\x7f"), {"\b"}},
        TranslationCase{"ControlHIsBackspace", Typed(U"\b"), {"\b"}},
        TranslationCase{"CursesBackspace", {Key(curses_key::kBackspace)}, {"\b"}},
        TranslationCase{"LoneEscape", Typed(U"\x1b"), {"\x1b"}},
        TranslationCase{"TwoEscapes", Typed(U"\x1b\x1b"), {"\x1b", "\x1b"}},
        TranslationCase{"ArrowKeys",
                        {Key(curses_key::kUp), Key(curses_key::kDown), Key(curses_key::kLeft),
                         Key(curses_key::kRight)},
                        {Extended(kUp), Extended(kDown), Extended(kLeft), Extended(kRight)}},
        TranslationCase{"Home", {Key(curses_key::kHome)}, {Extended(kHome)}},
        TranslationCase{
            "F3ToF10",
            {Key(curses_key::kF0 + 3), Key(curses_key::kF0 + 4), Key(curses_key::kF0 + 5),
             Key(curses_key::kF0 + 6), Key(curses_key::kF0 + 7), Key(curses_key::kF0 + 8),
             Key(curses_key::kF0 + 9), Key(curses_key::kF0 + 10)},
            {Extended(kF3), Extended(kF4), Extended(kF5), Extended(kF6), Extended(kF7),
             Extended(kF8), Extended(kF9), Extended(kF10)}},
        TranslationCase{"AltXAsEscapeAndLetter", Typed(U"\x1bx"), {Extended(kAltX)}},
        TranslationCase{"AltNWithShift", Typed(U"\x1bN"), {Extended(kAltN)}},
        TranslationCase{"AltDigit",
                        Typed(U"\x1b"
                              U"1"),
                        {Extended(0x78)}},
        TranslationCase{"EscapeThenPunctuation", Typed(U"\x1b!"), {"\x1b", "!"}},
        TranslationCase{"EscapeThenFunctionKey",
                        {{false, 0x1B}, Key(curses_key::kUp)},
                        {"\x1b", Extended(kUp)}},
        TranslationCase{"UnknownCursesKeyDropped", {Key(0777)}, {}},
        TranslationCase{"NulDropped", Typed(std::u32string(1, U'\0')), {}},
        TranslationCase{"Cp437Letter", Typed(U"é░"), {"\x82", "\xb0"}},
        TranslationCase{"CharacterOutsideCp437Dropped", Typed(U"€x"), {"x"}},
        // Sequences curses passes on when the terminal description does not list them.
        TranslationCase{"RawCursorUp", Typed(U"\x1b[A"), {Extended(kUp)}},
        TranslationCase{"RawApplicationCursorLeft", Typed(U"\x1bOD"), {Extended(kLeft)}},
        TranslationCase{"RawModifiedCursorRight", Typed(U"\x1b[1;5C"), {Extended(kRight)}},
        TranslationCase{"RawVt220F8", Typed(U"\x1b[19~"), {Extended(kF8)}},
        TranslationCase{"RawVt220Home", Typed(U"\x1b[1~"), {Extended(kHome)}},
        // What tmux sends into its panes, whatever TERM says there: Home as "ESC [ 1 ~",
        // which xterm-256color's description does not list (its Home is "ESC O H").
        TranslationCase{"RawXtermF1ToF4",
                        Typed(U"\x1bOP\x1bOQ\x1bOR\x1bOS"),
                        {Extended(0x3B), Extended(0x3C), Extended(kF3), Extended(kF4)}},
        TranslationCase{"RawF5ToF10",
                        Typed(U"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"),
                        {Extended(kF5), Extended(kF6), Extended(kF7), Extended(kF8), Extended(kF9),
                         Extended(kF10)}},
        TranslationCase{
            "RawApplicationArrowsAndHome",
            Typed(U"\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH"),
            {Extended(kUp), Extended(kDown), Extended(kRight), Extended(kLeft), Extended(kHome)}},
        TranslationCase{"ControlCIsAKey", Typed(U"\x03"), {"\x03"}},
        TranslationCase{"UnknownSequenceDropped", Typed(U"\x1b[99~a"), {"a"}},
        TranslationCase{"HugeSequenceNumberDropped", Typed(U"\x1b[99999999999~a"), {"a"}},
        TranslationCase{"UnfinishedSequenceDropped", Typed(U"\x1b[12"), {}},
        TranslationCase{"AltOWhenNothingFollows", Typed(U"\x1bO"), {Extended(0x18)}},
        TranslationCase{"AltBracketIsEscapeAndBracket", Typed(U"\x1b["), {"\x1b", "["}}),
    CaseName);

}  // namespace
}  // namespace quorax
