#include "door/sysop_chat.h"

#include <string>

#include "door/caller_time.h"
#include "door/interrupted_input.h"
#include "door/line_input.h"
#include "door/terminal_prompts.h"
#include "platform/process/clock.h"
#include "screen/display.h"
#include "screen/failure_boundary.h"
#include "screen/screen_control.h"
#include "screen/status_line.h"
#include "terminal/pc_colours.h"

namespace quorax {

namespace {

constexpr int16_t kFirstChatRow = 3;

std::string TwoDigits(int value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Writes the chat's opening or closing line with the time of day as hh:mm; returns that
// minute of the day, read from the clock once for both.
int16_t WriteChatTimeLine(Door& door, const std::string& text) {
  const int16_t minute = MinuteOfDay(door.platform.clock);
  WriteText(door, text + TwoDigits(minute / 60) + ":" + TwoDigits(minute % 60),
            {.fg = 15, .row = door.state.CursorRow, .col = door.state.CursorCol, .newline = true});
  return minute;
}

// Lines from either side in light green, each ended by Enter, until ESC on the local keyboard.
void ExchangeLines(Door& door) {
  const InputOptions chatLine{
      .echoColor = kLightGreen, .autoEnter = 1, .promptColor = kLightCyan, .echo = 1};
  LocalConsole& console = door.platform.console;
  do {
    GetInput(door, chatLine);
    console.LocalLocate(door.state.CursorRow, door.state.CursorCol, 1);
  } while (door.state.InputLine != "\x1b");
}

// The chat's minutes are given back through TimeAdjust. A chat across midnight ends at a
// smaller minute of the day than it began and still lasted end - start + 1440 minutes.
void GiveBackChatTime(Door& door, int16_t startMinute, int16_t endMinute) {
  int length = endMinute - startMinute;
  if (length < 0) length += kMinutesPerDay;
  AdjustCallerTime(door, length);
}

void PutBackLocalDisplay(Door& door, int16_t keptDisplay) {
  door.caller.LocalDisplay = keptDisplay;
  if (keptDisplay != 0) return;
  LocalConsole& console = door.platform.console;
  console.LocalColour(7, 0);
  console.SetTextWindow(1, kLastTextRow + 2);
  console.ClearTextWindow();
}

// Clears both screens for the chat and returns the minute it began.
int16_t OpenChat(Door& door) {
  DoorState& state = door.state;
  ClearScreen(door, 0);
  const int16_t startMinute = WriteChatTimeLine(door, "Sysop CHAT active at ");
  state.ChatActive = 1;
  state.CursorRow = kFirstChatRow;
  state.CursorCol = 1;
  door.platform.console.LocalLocate(state.CursorRow, state.CursorCol, 1);
  return startMinute;
}

// Returns the minute the chat ended.
int16_t CloseChat(Door& door) {
  door.state.InputLine.clear();
  NewLines(door, 2);
  return WriteChatTimeLine(door, "Sysop CHAT ended at ");
}

void SysopChatSteps(Door& door) {
  // The chat is always shown locally.
  const int16_t keptDisplay = door.caller.LocalDisplay;
  door.caller.LocalDisplay = -1;
  InterruptedInput interrupted(door);
  const int16_t startMinute = OpenChat(door);
  ExchangeLines(door);
  const int16_t endMinute = CloseChat(door);
  GiveBackChatTime(door, startMinute, endMinute);
  door.state.ChatActive = 0;
  PutBackLocalDisplay(door, keptDisplay);
  PressEnter(door);
  interrupted.Resume();
}

}  // namespace

void SysopChat(Door& door) {
  RunFrameworkStep(door, [&] { SysopChatSteps(door); });
}

}  // namespace quorax
