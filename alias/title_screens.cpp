#include "alias/title_screens.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <string_view>

#include "door/terminal_prompts.h"
#include "screen/display.h"
#include "screen/screen_control.h"
#include "terminal/cp437.h"

namespace quorax {

namespace {

// The title's letters, Q U O R A X, drawn with the PC's line-drawing characters: three rows
// each, nine columns wide.
constexpr std::array<std::array<std::u32string_view, 3>, 6> kLetters{{
    {U"╓───────╖", U"║     \\ ║", U"╙──────\\╜"},
    {U"╥       ╥", U"║       ║", U"╙───────╜"},
    {U"╓───────╖", U"║       ║", U"╙───────╜"},
    {U"╓───────╖", U"╟───┬───╜", U"╨    \\   "},
    {U"╓───────╖", U"╟───────╢", U"╨       ╨"},
    {U"╙──╖ ╓──╜", U"   ╟─╢   ", U"╓──╜ ╙──╖"},
}};

constexpr std::size_t kInnerWidth = 71;  // the box's columns between its edges
constexpr std::size_t kLetterWidth = 69;

constexpr std::string_view kFrameColours = "\x1b[0;30;47m";  // black on white
constexpr std::string_view kBrightWhite = "\x1b[1;37m";
constexpr std::string_view kBlackBackground = "\x1b[40m";
constexpr std::string_view kRed = "\x1b[31m";
constexpr std::string_view kBlue = "\x1b[34m";
// Line wrap on, cursor to column 1.
constexpr std::string_view kScreenStart = "\x1b[?7h\x1b[255D";

constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';

constexpr std::string_view kPurpose =
    "This door allows you to create your own internet email address.";
constexpr std::string_view kCredit = "Quorax - internet e-mail aliases for the callers of a BBS";

std::string Cp437(std::u32string_view text) {
  std::string bytes;
  for (const char32_t character : text) {
    const std::optional<uint8_t> byte = UnicodeToCp437(character);
    assert(byte.has_value());
    bytes.push_back(static_cast<char>(byte.value_or('?')));
  }
  return bytes;
}

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

std::string Centred(std::string_view text, std::size_t width) {
  const std::size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + std::string(text) + std::string(width - left - text.size(), ' ');
}

// The top edge is bright from its run on and the bottom edge dark up to its right corner, so
// the box looks raised.
std::string TopEdge() {
  return Concat({kFrameColours, "\xDA", kBrightWhite, std::string(kInnerWidth, kHorizontal), "\xBF",
                 kBlackBackground});
}

std::string BottomEdge() {
  return Concat({kFrameColours, "\xC0", std::string(kInnerWidth, kHorizontal), kBrightWhite, "\xD9",
                 kBlackBackground});
}

// `inner` fills the 71 columns between the edges (escape sequences aside).
std::string FramedRow(std::string_view inner) {
  return Concat({kFrameColours, std::string(1, kVertical), inner, kBrightWhite,
                 std::string(1, kVertical), kBlackBackground});
}

std::string LetterRow(const std::string& letters) {
  return FramedRow(Concat({" ", kRed, letters, " "}));
}

// One row of a title display: white on black, centred (which leaves the framed rows, longer
// than a line with their escape sequences, where they are), colour codes expanded.
void WriteTitleRow(Door& door, int16_t row, std::string_view text) {
  WriteText(
      door, text,
      {.fg = 15, .bg = 8, .row = row, .col = 1, .newline = true, .centre = true, .codes = true});
}

}  // namespace

std::vector<std::string> TitleLetterRows() {
  std::vector<std::string> rows;
  for (std::size_t row = 0; row < 3; ++row) {
    std::string letters;
    for (const auto& letter : kLetters) {
      if (!letters.empty()) letters += ' ';
      letters += Cp437(letter[row]);
    }
    rows.push_back(Centred(letters, kLetterWidth));
  }
  return rows;
}

void ShowTitleScreen(Door& door) {
  const std::string indent = "   ";
  const std::vector<std::string> letters = TitleLetterRows();
  WriteTitleRow(door, 4, Concat({kScreenStart, kBlackBackground}));
  WriteTitleRow(door, 5, "");
  WriteTitleRow(door, 6, "");
  WriteTitleRow(door, 7, Concat({"\x1b[0;1m", indent, TopEdge()}));
  for (int16_t row = 0; row < 3; ++row) {
    WriteTitleRow(door, static_cast<int16_t>(8 + row), indent + LetterRow(letters[row]));
  }
  WriteTitleRow(door, 11, indent + BottomEdge());
  WriteTitleRow(door, 12, indent + TopEdge());
  WriteTitleRow(door, 13, indent + FramedRow(Concat({"    ", kRed, kPurpose, "    "})));
  WriteTitleRow(door, 14,
                indent + FramedRow(Concat({std::string(12, ' '), std::string(41, kHorizontal),
                                           std::string(18, ' ')})));
  WriteTitleRow(door, 15, indent + FramedRow(Concat({kBlue, Centred(kCredit, kInnerWidth)})));
  WriteTitleRow(door, 16, indent + BottomEdge());
  WriteTitleRow(door, 10, "\x1b[0m\x1b[255D");
  PressEnter(door);
  ClearScreen(door, 0);
}

void ShowTitleBanner(Door& door) {
  const std::vector<std::string> letters = TitleLetterRows();
  ClearScreen(door, 0);
  WriteTitleRow(door, 1, Concat({kScreenStart, TopEdge()}));
  for (int16_t row = 0; row < 3; ++row) {
    WriteTitleRow(door, static_cast<int16_t>(2 + row), LetterRow(letters[row]));
  }
  WriteTitleRow(door, 5, BottomEdge());
}

}  // namespace quorax
