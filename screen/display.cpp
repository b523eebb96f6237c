#include "screen/display.h"

#include <algorithm>
#include <array>

#include "platform/text.h"
#include "screen/colour_codes.h"
#include "screen/failure_handler.h"
#include "screen/screen_control.h"
#include "screen/status_line.h"

namespace quorax {

namespace {

constexpr int16_t kLastColumn = 80;

// ANSI colour digits of the PC colours 0-7 (black, blue, green, cyan, red, magenta, brown, grey).
constexpr std::array<char, 8> kAnsiDigit{'0', '4', '2', '6', '1', '5', '3', '7'};

void ChangeCase(std::string& text, int16_t letterCase) {
  if (letterCase == 1) text = UpperCase(text);
  if (letterCase == -1) text = LowerCase(text);
}

// The visible text of one call and the coloured form the caller is sent.
struct Rendition {
  std::string coloured;
  std::string plain;
};

Rendition Render(const Door& door, const std::string& text, int16_t fg, int16_t bg, int16_t blink,
                 int16_t codes) {
  Rendition rendition{InColour(door, fg, bg, blink != 0, text), text};
  if (codes == 0) return rendition;
  if (rendition.plain.find_first_of("*%") != std::string::npos) {
    StripCodePrefixes(rendition.plain, 1);
  }
  if (door.state.RawNextWrite == 0) {
    ExpandColourCodes(door, rendition.coloured, rendition.plain, fg, bg, blink != 0);
  }
  return rendition;
}

// Clamps the output position to the text rows and, for a centred text, picks its column.
void PlaceText(DoorState& state, std::size_t width, int16_t centre) {
  state.CursorRow = std::clamp<int16_t>(state.CursorRow, 1, kLastTextRow);
  state.CursorCol = std::clamp<int16_t>(state.CursorCol, 1, kLastColumn);
  if (centre == 1 && width < 81) {
    const auto room = static_cast<int16_t>(kLastColumn - width);
    state.CursorCol = room > 1 ? static_cast<int16_t>(room / 2) : int16_t{1};
  }
}

std::string CallerStream(const Door& door, const Rendition& rendition) {
  if (door.caller.AnsiTerminal != -1) return rendition.plain;
  std::string stream = "\x1b[" + std::to_string(door.state.CursorRow) + ";" +
                       std::to_string(door.state.CursorCol) + "f";
  stream += door.caller.AnsiColor == -1 ? rendition.coloured : rendition.plain;
  stream += kResetAttributes;
  return stream;
}

void ShowStream(Door& door, std::string stream, int16_t bell) {
  LocalConsole& console = door.platform.console;
  if (door.caller.LocalDisplay == -1) {
    console.LocalLocate(door.state.CursorRow, door.state.CursorCol,
                        console.Screen().CursorVisible() ? 1 : 0);
    console.ConsoleWrite(stream);
  }
  if (door.caller.LocalMode == 0) {
    if (bell != 0) stream += '\a';
    door.platform.serial.SendText(stream);
  }
}

void WriteTextSteps(Door& door, std::string& text, int16_t fg, int16_t bg, int16_t blink,
                    int16_t bell, int16_t row, int16_t col, int16_t newline, int16_t centre,
                    int16_t letterCase, int16_t codes) {
  DoorState& state = door.state;
  if (row != 0) state.CursorRow = row;
  if (col != 0) state.CursorCol = col;
  ChangeCase(text, letterCase);
  const Rendition rendition = Render(door, text, fg, bg, blink, codes);
  const std::size_t width = rendition.plain.size();
  PlaceText(state, width, centre);
  ShowStream(door, CallerStream(door, rendition), bell);
  state.CursorCol =
      static_cast<int16_t>(std::min<std::size_t>(state.CursorCol + width, kLastColumn));
  if (newline != 0) NewLines(door, 1);
  door.platform.console.LocalColour(15, 0);
  state.RawNextWrite = 0;
}

}  // namespace

ColourParts ColourSequence(const Door& door, int16_t fg, int16_t bg) {
  ColourParts parts{"\x1b[1;37;", "40m"};
  if (door.caller.AnsiColor == 0) return parts;
  if (fg >= 0 && fg <= 15) {
    parts.foreground =
        std::string("\x1b[") + (fg > 7 ? '1' : '0') + ";3" + kAnsiDigit[fg & 7] + ";";
  }
  if (bg >= 1 && bg <= 7) parts.background = std::string("4") + kAnsiDigit[bg] + "m";
  return parts;
}

void WriteText(Door& door, std::string& text, int16_t fg, int16_t bg, int16_t blink, int16_t bell,
               int16_t row, int16_t col, int16_t newline, int16_t centre, int16_t letterCase,
               int16_t codes) {
  RunScreenStep(door, [&] {
    WriteTextSteps(door, text, fg, bg, blink, bell, row, col, newline, centre, letterCase, codes);
  });
}

void WriteText(Door& door, std::string_view text, int16_t fg, int16_t bg, int16_t blink,
               int16_t bell, int16_t row, int16_t col, int16_t newline, int16_t centre,
               int16_t letterCase, int16_t codes) {
  RunScreenStep(door, [&] {
    std::string copy{text};
    WriteTextSteps(door, copy, fg, bg, blink, bell, row, col, newline, centre, letterCase, codes);
  });
}

}  // namespace quorax
