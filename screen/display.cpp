#include "screen/display.h"

#include <algorithm>
#include <array>

#include "screen/colour_codes.h"
#include "screen/failure_boundary.h"
#include "screen/screen_control.h"
#include "screen/status_line.h"
#include "terminal/screen_buffer.h"
#include "terminal/text.h"

namespace quorax {

namespace {

// ANSI colour digits of the PC colours 0-7 (black, blue, green, cyan, red, magenta, brown, grey).
constexpr std::array<char, 8> kAnsiDigit{'0', '4', '2', '6', '1', '5', '3', '7'};

// The visible text of one call and the coloured form the caller is sent.
struct Rendition {
  std::string coloured;
  std::string plain;
};

Rendition Render(const Door& door, const std::string& text, const TextStyle& style) {
  Rendition rendition{InColour(door, style.fg, style.bg, style.blink, text), text};
  if (!style.codes) return rendition;
  if (rendition.plain.find_first_of("*%") != std::string::npos) {
    StripCodePrefixes(rendition.plain, 1);
  }
  if (door.state.RawNextWrite == 0) {
    ExpandColourCodes(door, rendition.coloured, rendition.plain, style.fg, style.bg, style.blink);
  }
  return rendition;
}

// Clamps the output position to the text rows and, for a centred text, picks its column.
void PlaceText(DoorState& state, std::size_t width, bool centre) {
  state.CursorRow = std::clamp<int16_t>(state.CursorRow, 1, kLastTextRow);
  state.CursorCol = std::clamp<int16_t>(state.CursorCol, 1, kScreenColumns);
  if (centre && width < 81) {
    const auto room = static_cast<int16_t>(kScreenColumns - width);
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

void ShowStream(Door& door, std::string stream, bool bell) {
  LocalConsole& console = door.platform.console;
  if (door.caller.LocalDisplay == -1) {
    console.LocalLocate(door.state.CursorRow, door.state.CursorCol,
                        console.Screen().CursorVisible() ? 1 : 0);
    console.ConsoleWrite(stream);
  }
  if (door.caller.LocalMode == 0) {
    if (bell) stream += '\a';
    door.platform.serial.SendText(stream);
  }
}

void WriteTextSteps(Door& door, std::string_view text, const TextStyle& style) {
  DoorState& state = door.state;
  if (style.row != 0) state.CursorRow = style.row;
  if (style.col != 0) state.CursorCol = style.col;
  const Rendition rendition = Render(door, InLetterCase(text, style.letterCase), style);
  const std::size_t width = rendition.plain.size();
  PlaceText(state, width, style.centre);
  ShowStream(door, CallerStream(door, rendition), style.bell);
  state.CursorCol =
      static_cast<int16_t>(std::min<std::size_t>(state.CursorCol + width, kScreenColumns));
  if (style.newline) NewLines(door, 1);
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

std::string InLetterCase(std::string_view text, LetterCase letterCase) {
  switch (letterCase) {
    case LetterCase::kUpper:
      return UpperCase(text);
    case LetterCase::kLower:
      return LowerCase(text);
    case LetterCase::kKeep:
      break;
  }
  return std::string{text};
}

void WriteText(Door& door, std::string_view text, const TextStyle& style) {
  RunFrameworkStep(door, [&] { WriteTextSteps(door, text, style); });
}

}  // namespace quorax
