#include "door/sysop_keys.h"

#include <array>
#include <string>

#include "door/caller_time.h"
#include "door/door_exit.h"
#include "door/held_to_range.h"
#include "door/sysop_chat.h"
#include "door/sysop_shell.h"
#include "screen/status_line.h"
#include "terminal/console_messages.h"
#include "terminal/key_codes.h"

namespace quorax {

namespace {

constexpr int16_t kEscape = 27;
constexpr int kMinutesPerPress = 5;
constexpr uint8_t kBarAttribute = 0x70;  // black on light grey

void GiveTime(Door& door) {
  AdjustCallerTime(door, kMinutesPerPress);
}

void TakeTime(Door& door) {
  AdjustCallerTime(door, -kMinutesPerPress);
}

void AdjustLevel(Door& door, int step) {
  door.caller.SecurityLevel = HeldToRange<int32_t>(int64_t{door.caller.SecurityLevel} + step);
  DrawStatusLine(door);
}

void LowerLevel(Door& door) {
  AdjustLevel(door, -1);
}

void RaiseLevel(Door& door) {
  AdjustLevel(door, 1);
}

// Flips a -1/0 flag of the caller and shows the help line anew with its new state.
void ToggleShownFlag(Door& door, int16_t CallerInfo::*flag) {
  int16_t& value = door.caller.*flag;
  value = value == -1 ? int16_t{0} : int16_t{-1};
  door.state.HelpLineShown = 0;
  ToggleHelpLine(door);
}

void TogglePrinter(Door& door) {
  ToggleShownFlag(door, &CallerInfo::PrinterOn);
}

void TogglePageBell(Door& door) {
  ToggleShownFlag(door, &CallerInfo::PageBell);
}

void ToggleCallerAlarm(Door& door) {
  ToggleShownFlag(door, &CallerInfo::CallerAlarm);
}

void PaintBlankBars(LocalConsole& console) {
  const std::string blanks(80, ' ');
  console.PutText(kLastTextRow + 1, 1, blanks, kBarAttribute);
  console.PutText(kLastTextRow + 2, 1, blanks, kBarAttribute);
}

void TurnLocalDisplayOn(Door& door) {
  LocalConsole& console = door.platform.console;
  door.caller.LocalDisplay = -1;
  console.SetTextWindow(1, kLastTextRow + 2);
  PaintBlankBars(console);
  console.LocalColour(7, 0);
  console.SetTextWindow(1, kLastTextRow);
  console.LocalLocate(1, 1, 1);
  DrawStatusLine(door);
}

// With the display off nothing of the call reaches the local screen, which stays blank.
void TurnLocalDisplayOff(Door& door) {
  LocalConsole& console = door.platform.console;
  door.caller.LocalDisplay = 0;
  console.SetTextWindow(1, kLastTextRow + 2);
  console.LocalColour(7, 0);
  console.LocalLocate(1, 1, 0);
  console.ClearTextWindow();
}

void ToggleLocalDisplay(Door& door) {
  if (door.caller.LocalDisplay == -1) {
    TurnLocalDisplayOff(door);
  } else {
    TurnLocalDisplayOn(door);
  }
}

void DropCaller(Door& door) {
  door.platform.console.Terminal().TellEnding(kEndedBySysop);
  CloseDoor(door, "Y");
}

void StartChat(Door& door) {
  if (door.state.ChatActive != 1) SysopChat(door);
}

// PCBoard's sysop flag, only in the drop files that carry it: the mark, or blank again.
void ToggleSysopFlag(Door& door, const char* mark) {
  CallerInfo& caller = door.caller;
  const auto kind = static_cast<DropFileKind>(caller.DropFileType);
  if (kind == DropFileKind::kPcboardSys || kind == DropFileKind::kUsersSys) {
    caller.SysopFlag = caller.SysopFlag == mark ? " " : mark;
  }
  if (caller.LocalDisplay == -1) DrawStatusLine(door);
}

void ToggleSysopFlagX(Door& door) {
  ToggleSysopFlag(door, "X");
}

void ToggleSysopFlagN(Door& door) {
  ToggleSysopFlag(door, "N");
}

struct SysopKey {
  uint8_t scanCode;
  void (*action)(Door&);
  SysopKeyEffect effect = SysopKeyEffect::kNone;
};

using namespace scan_code;

const std::array<SysopKey, 14> kSysopKeys{{
    {kUp, GiveTime},
    {kDown, TakeTime},
    {kLeft, LowerLevel},
    {kRight, RaiseLevel},
    {kHome, ToggleHelpLine},
    {kF3, TogglePrinter},
    {kF4, TogglePageBell},
    {kF5, SysopShell, SysopKeyEffect::kCallerWaited},
    {kF7, ToggleCallerAlarm},
    {kF8, DropCaller},
    {kF9, ToggleLocalDisplay},
    {kF10, StartChat, SysopKeyEffect::kCallerWaited},
    {kAltX, ToggleSysopFlagX},
    {kAltN, ToggleSysopFlagN},
}};

// The key code of an extended key: its scan code times 256.
constexpr int16_t ExtendedCode(uint8_t scanCode) {
  return static_cast<int16_t>(scanCode << 8);
}

}  // namespace

SysopKeyEffect HandleSysopKey(Door& door, int16_t keyCode) {
  if (keyCode == kEscape) {
    if (door.state.ChatActive != 1) return SysopKeyEffect::kNone;
    door.state.InputLine = "\x1b";
    return SysopKeyEffect::kEndsEntry;
  }
  for (const SysopKey& key : kSysopKeys) {
    if (keyCode == ExtendedCode(key.scanCode)) {
      key.action(door);
      return key.effect;
    }
  }
  return SysopKeyEffect::kNone;
}

}  // namespace quorax
