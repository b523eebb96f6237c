#include "screen/scrsave.h"

#include <string>

#include "screen/display.h"
#include "screen/failure_boundary.h"
#include "screen/screen_control.h"
#include "screen/status_line.h"

namespace quorax {

namespace {

// The colours of one saved cell as WriteText takes them.
struct CellColours {
  int16_t fg = 0;
  int16_t bg = 0;
  int16_t blink = 0;
  bool operator==(const CellColours&) const = default;
};

CellColours ColoursOf(int16_t cell) {
  const auto attribute = static_cast<uint8_t>(static_cast<uint16_t>(cell) >> 8);
  return {static_cast<int16_t>(attribute & 0x0F), static_cast<int16_t>((attribute >> 4) & 0x07),
          static_cast<int16_t>((attribute & 0x80) ? 1 : 0)};
}

char CharacterOf(int16_t cell) {
  return static_cast<char>(static_cast<uint16_t>(cell) & 0xFF);
}

// Writes a run of saved characters literally in their colours.
void WriteRun(Door& door, std::string& run, const CellColours& colours, int16_t newline) {
  WriteText(
      door, run,
      {.fg = colours.fg, .bg = colours.bg, .blink = colours.blink != 0, .newline = newline != 0});
  run.clear();
}

void RestoreScreenSteps(Door& door, const SavedScreen& cells) {
  ClearScreen(door, 0);
  CellColours previous = ColoursOf(cells[0]);
  previous.blink = 0;
  std::string run;
  for (int index = 0; index < kLastTextRow * kScreenColumns; ++index) {
    const CellColours current = ColoursOf(cells[index]);
    const char character = CharacterOf(cells[index]);
    if (current == previous) {
      run += character;
    } else {
      WriteRun(door, run, previous, 0);
      run = character;
      WriteRun(door, run, current, 0);
    }
    previous = current;
    const int row = index / kScreenColumns + 1;
    if ((index + 1) % kScreenColumns == 0) WriteRun(door, run, current, row < kLastTextRow ? 1 : 0);
  }
}

}  // namespace

void SaveScreen(Door& door, SavedScreen& cells, int16_t page, int16_t direct) {
  door.platform.console.CopyScreen(cells, page, direct);
}

void RestoreScreen(Door& door, const SavedScreen& cells) {
  RunFrameworkStep(door, [&] { RestoreScreenSteps(door, cells); });
}

}  // namespace quorax
