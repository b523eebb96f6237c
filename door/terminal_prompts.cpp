#include <optional>
#include <string>

#include "door/call_monitors.h"
#include "door/character_set_probe.h"
#include "door/line_input.h"
#include "platform/platform.h"
#include "screen/clreol.h"
#include "screen/display.h"
#include "screen/failure_boundary.h"
#include "screen/screen_control.h"
#include "screen/status_line.h"
#include "terminal/cursor_report.h"
#include "terminal/pc_colours.h"

namespace quorax {

namespace {

constexpr int kDetectionAttempts = 2;

// Asks the terminal for its cursor position (ECMA-48 DSR 6); an ANSI terminal's report begins
// ESC "[". What arrived in the 2-second wait when it holds a "[", read up to the end of the
// report; anything else received is discarded with it.
std::optional<std::string> TerminalAnswer(Door& door) {
  SerialPort& serial = door.platform.serial;
  serial.FlushInput();
  serial.SendText("\x1b[6n");
  DelaySeconds(door.platform, 2);
  TakeCarrierLossNotice(door);
  std::string received;
  bool answered = false;
  while (serial.ByteWaiting() && received.size() < kMostAnswerBytes) {
    const char byte = static_cast<char>(serial.ReadByte());
    received += byte;
    answered = answered || byte == '[';
    if (answered && byte == 'R') break;
  }
  TakeCarrierLossNotice(door);
  if (!answered) return std::nullopt;
  return received;
}

void DetectTerminalSteps(Door& door) {
  if (door.caller.LocalMode == 1) {
    door.caller.AnsiTerminal = -1;
    return;
  }
  std::optional<CursorPosition> answeredAt;
  for (int attempt = 0; attempt < kDetectionAttempts; ++attempt) {
    if (const std::optional<std::string> answer = TerminalAnswer(door)) {
      door.caller.AnsiTerminal = -1;
      door.platform.serial.FlushInput();
      answeredAt = FindCursorReport(*answer);
      break;
    }
  }
  ChooseCharacterSet(door, answeredAt);
}

void PressEnterSteps(Door& door) {
  DoorState& state = door.state;
  if (state.CursorRow == kLastTextRow) NewLines(door, 1);
  const bool ansi = door.caller.AnsiTerminal == -1;
  const int16_t row = state.CursorRow;
  const int16_t col = state.CursorCol;
  if (ansi) {
    ClearToLineEnd(door, kLastTextRow, 1, 0);
    WriteText(door, " Press <%}ENTER}> to Continue ",
              {.fg = kLightRed, .row = kLastTextRow, .col = 1, .centre = true, .codes = true});
  } else {
    if (state.CursorRow < kLastTextRow) NewLines(door, 1);
    WriteText(door, std::string(27, ' ') + " Press <ENTER> to Continue ", {.fg = 15});
  }
  state.NoInputNewline = 1;
  GetInput(door, {.maxLength = 80, .promptColor = 11});
  if (ansi) {
    ClearToLineEnd(door, kLastTextRow, 1, 0);
    state.CursorRow = row;
    state.CursorCol = col;
  }
}

}  // namespace

void DetectTerminal(Door& door) {
  RunFrameworkStep(door, [&] { DetectTerminalSteps(door); });
}

void KeyCodeOf(Door& door, std::string_view key) {
  const std::string bytes = std::string(key) + std::string(2, '\0');
  const auto low = static_cast<uint8_t>(bytes[0]);
  const auto high = static_cast<uint8_t>(bytes[1]);
  door.state.LastKeyCode = static_cast<int16_t>(low | (high << 8));
}

void PressEnter(Door& door) {
  RunFrameworkStep(door, [&] { PressEnterSteps(door); });
}

}  // namespace quorax
