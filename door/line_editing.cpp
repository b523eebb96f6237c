#include "door/line_editing.h"

#include <algorithm>

#include "door/line_input.h"
#include "screen/display.h"
#include "screen/screen_control.h"
#include "terminal/screen_buffer.h"

namespace quorax {

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
// Most terminals send DEL for their Backspace key.
constexpr uint8_t kDelete = 127;
constexpr std::size_t kMostWrapLines = 20;

std::size_t EntryLength(const Door& door, const InputEntry& entry) {
  return door.state.InputLine.size() + entry.wrappedLength;
}

bool Echoes(const InputEntry& entry) {
  return entry.options.echo == 1;
}

TextStyle EchoStyle(const InputEntry& entry) {
  return {.fg = entry.options.echoColor, .bg = entry.options.echoBackground};
}

// The echo of a character written from column 79 on reaches column 80, where the line wraps
// at its last blank.
bool WouldWrap(const Door& door, const InputEntry& entry, char character) {
  const int16_t col = std::clamp<int16_t>(door.state.CursorCol, 1, kScreenColumns);
  return Echoes(entry) && col + 1 >= kScreenColumns &&
         (character == ' ' || door.state.InputLine.find(' ') != std::string::npos);
}

// A character past maxLength with autoEnter 0, or one that would need a 21st wrapped line.
bool IsRefused(const Door& door, const InputEntry& entry, char character) {
  const InputOptions& options = entry.options;
  const bool atLimit = options.maxLength > 0 && options.autoEnter == 0 &&
                       EntryLength(door, entry) >= static_cast<std::size_t>(options.maxLength);
  return atLimit || (entry.wrapLines.size() >= kMostWrapLines && WouldWrap(door, entry, character));
}

// Moves the entry's last word to the start of the next row; a line without a blank stays.
void WrapWord(Door& door, InputEntry& entry) {
  DoorState& state = door.state;
  const std::size_t blank = state.InputLine.rfind(' ');
  if (blank == std::string::npos) return;
  const std::size_t kept = blank + 1;
  const std::string tail = state.InputLine.substr(kept);
  entry.wrapLines.push_back(state.InputLine.substr(0, kept));
  entry.wrappedLength += kept;
  state.CursorCol = static_cast<int16_t>(state.CursorCol - static_cast<int>(tail.size()));
  TextStyle style = EchoStyle(entry);
  style.row = state.CursorRow;
  style.col = state.CursorCol;
  style.newline = true;
  state.RawNextWrite = 1;
  WriteText(door, std::string(tail.size(), ' '), style);
  style.row = state.CursorRow;
  style.col = state.CursorCol;
  style.newline = false;
  state.RawNextWrite = 1;
  WriteText(door, tail, style);
  state.InputLine = tail;
}

EditResult TypeCharacter(Door& door, InputEntry& entry, char character, int32_t now) {
  DoorState& state = door.state;
  state.LastKeyTime = now;
  if (IsRefused(door, entry, character)) {
    WriteText(door, "", {.fg = 15, .bell = true});
    return EditResult::kGoOn;
  }
  if (Echoes(entry)) {
    state.RawNextWrite = 1;
    WriteText(door, std::string(1, character), EchoStyle(entry));
  }
  state.RawNextWrite = 0;
  state.InputLine += character;
  if (Echoes(entry) && state.CursorCol >= kScreenColumns) WrapWord(door, entry);
  const InputOptions& options = entry.options;
  const bool full = options.maxLength > 0 &&
                    EntryLength(door, entry) >= static_cast<std::size_t>(options.maxLength);
  return full && options.autoEnter == 1 ? EditResult::kFinished : EditResult::kGoOn;
}

// One cell back: to column 80 of the row above from column 1.
void StepCursorBack(DoorState& state) {
  if (state.CursorCol > 1) {
    --state.CursorCol;
  } else if (state.CursorRow > 1) {
    --state.CursorRow;
    state.CursorCol = kScreenColumns;
  }
}

// Takes back the last character; only an echoed one is erased from the screens.
void EraseCharacter(Door& door, const InputEntry& entry) {
  DoorState& state = door.state;
  LocalConsole& console = door.platform.console;
  const bool localDisplay = door.caller.LocalDisplay == -1;
  const int shown = console.Screen().CursorVisible() ? 1 : 0;
  if (Echoes(entry)) {
    if (localDisplay) {
      console.LocalLocate(state.CursorRow, state.CursorCol, shown);
      console.LocalBackspace();
    }
    StepCursorBack(state);
    if (door.caller.LocalMode == 0) door.platform.serial.SendText("\b \b");
  }
  state.InputLine.pop_back();
  if (localDisplay) console.LocalLocate(state.CursorRow, state.CursorCol, shown);
}

// At the start of a wrapped row: back to the end of the line above, which becomes the text
// being edited again.
void ReturnToWrappedLine(Door& door, InputEntry& entry) {
  DoorState& state = door.state;
  state.InputLine = entry.wrapLines.back();
  entry.wrapLines.pop_back();
  entry.wrappedLength -= state.InputLine.size();
  const int lineStart = entry.wrapLines.empty() ? entry.startCol : 1;
  state.CursorCol = static_cast<int16_t>(static_cast<int>(state.InputLine.size()) + lineStart);
  --state.CursorRow;
  WriteText(door, "", {.fg = 15, .row = state.CursorRow, .col = state.CursorCol});
}

void Backspace(Door& door, InputEntry& entry) {
  if (!door.state.InputLine.empty()) {
    EraseCharacter(door, entry);
  } else if (!entry.wrapLines.empty()) {
    ReturnToWrappedLine(door, entry);
  }
}

}  // namespace

EditResult EditEntry(Door& door, InputEntry& entry, uint8_t character, int32_t now) {
  if (character == kBackspace || character == kDelete) {
    Backspace(door, entry);
    return EditResult::kGoOn;
  }
  if (character == kEnter) return EditResult::kFinished;
  if (character < ' ' || character >= 128) return EditResult::kGoOn;
  return TypeCharacter(door, entry, static_cast<char>(character), now);
}

void FinishEntry(Door& door, const InputEntry& entry) {
  DoorState& state = door.state;
  if (!entry.withoutNewline) NewLines(door, 1);
  std::string line;
  for (const std::string& wrapped : entry.wrapLines) line += wrapped;
  state.InputLine = line + state.InputLine;
}

}  // namespace quorax
