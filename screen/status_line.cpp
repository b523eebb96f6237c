#include "screen/status_line.h"

#include <string>
#include <string_view>

#include "screen/failure_boundary.h"
#include "session/time_bookkeeping.h"

namespace quorax {

namespace {

constexpr int kTopRow = 24;
constexpr int kBottomRow = 25;
constexpr uint8_t kBarAttribute = 0x70;        // black on light grey
constexpr uint8_t kNodeAttribute = 0x4E;       // yellow on red
constexpr uint8_t kSysopFlagAttribute = 0xF0;  // blinking black on light grey

// The arrows are the code-page-437 glyphs 24 to 27.
constexpr std::string_view kPcboardKeys =
    "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = Level-";
constexpr std::string_view kOtherKeys =
    " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level ";
constexpr std::string_view kFunctionKeys =
    "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat";

bool IsPcboardDropFile(const CallerInfo& caller) {
  const auto kind = static_cast<DropFileKind>(caller.DropFileType);
  return kind == DropFileKind::kPcboardSys || kind == DropFileKind::kUsersSys;
}

void Put(Door& door, int row, int col, std::string_view text) {
  door.platform.console.PutText(row, col, text, kBarAttribute);
}

std::string RightAligned(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// A minute count at the right end of a row: four digits from column 70 above 999, else
// three digits from column 71.
void PutMinutes(Door& door, int row, int minutes) {
  if (minutes > 999) {
    Put(door, row, 70, RightAligned(minutes, 4));
  } else {
    Put(door, row, 71, RightAligned(minutes, 3));
  }
}

std::string TimesOnText(int timesOn) {
  std::string digits = std::to_string(timesOn);
  if (timesOn > 999) digits.insert(digits.size() - 3, 1, ',');
  if (timesOn > 9) return digits;
  return " " + digits + " ";
}

void PutNodeNumber(Door& door) {
  const int node = door.caller.NodeNumber;
  std::string text = std::to_string(node);
  if (node < 10) text += ' ';
  door.platform.console.PutText(kTopRow, 1, text, kNodeAttribute);
}

// The caller's speed and name from column 3, then the door's title and version centred, or
// two columns after the name when the name reaches past the centred column.
void PutCallerAndTitle(Door& door) {
  const CallerInfo& caller = door.caller;
  const bool errorCorrecting = caller.LocalMode == 0 && caller.ErrorCorrecting != 0;
  const std::string callerText =
      "(" + caller.BaudRate + (errorCorrecting ? "E" : "") + ") " + caller.FullName;
  Put(door, kTopRow, 3, callerText);
  const std::string title = door.DoorTitle + door.DoorVersion;
  const int freeColumn = 3 + static_cast<int>(callerText.size());
  const int centredColumn = (79 - static_cast<int>(title.size())) / 2;
  Put(door, kTopRow, freeColumn > centredColumn ? freeColumn + 2 : centredColumn, title);
}

void PutStatusTopRow(Door& door) {
  const CallerInfo& caller = door.caller;
  PutNodeNumber(door);
  PutCallerAndTitle(door);
  PutMinutes(door, kTopRow, caller.MinutesOnline);
  if (IsPcboardDropFile(caller)) {
    door.platform.console.PutText(kTopRow, 74, caller.SysopFlag.substr(0, 1), kSysopFlagAttribute);
  }
  Put(door, kTopRow, 75, caller.LogonTime);
}

void PutStatusBottomRow(Door& door, const LocalTime& now) {
  const CallerInfo& caller = door.caller;
  Put(door, kBottomRow, 1, caller.AnsiTerminal == -1 ? "G" : "A");
  Put(door, kBottomRow, 3, "(" + caller.LastCallDate + ")  ");
  // The number in Sec( ) is tied to no field of the caller and is 0 for everyone.
  Put(door, kBottomRow, 15, "Sec(0)=" + std::to_string(caller.SecurityLevel));
  Put(door, kBottomRow, 27,
      "Times On=" + TimesOnText(caller.TimesOn) + "  Up:Dn=" + std::to_string(caller.Uploads) +
          ":" + std::to_string(caller.Downloads));
  Put(door, kBottomRow, 60, "HOME=Help");
  PutMinutes(door, kBottomRow, door.state.MinutesLeft);
  Put(door, kBottomRow, 75, now.timeText.substr(0, 5));
}

void PutHelpRows(Door& door) {
  const CallerInfo& caller = door.caller;
  PutNodeNumber(door);
  Put(door, kTopRow, 3, IsPcboardDropFile(caller) ? kPcboardKeys : kOtherKeys);
  Put(door, kBottomRow, 1, kFunctionKeys);
  const auto mark = [](int16_t flag) { return flag == -1 ? "Y" : "N"; };
  Put(door, kBottomRow, 12, mark(caller.PrinterOn));
  Put(door, kBottomRow, 24, mark(caller.PageBell));
  Put(door, kBottomRow, 47, mark(caller.CallerAlarm));
}

// Hides the cursor and blanks both rows in the bar colour.
void BeginBars(Door& door) {
  LocalConsole& console = door.platform.console;
  console.LocalLocate(console.LocalRow(), console.LocalColumn(), 0);
  const std::string blanks(80, ' ');
  Put(door, kTopRow, 1, blanks);
  Put(door, kBottomRow, 1, blanks);
}

// Keeps text output off the bars and puts the cursor back where the next text goes.
void EndBars(Door& door) {
  LocalConsole& console = door.platform.console;
  console.SetTextWindow(1, kLastTextRow);
  console.LocalColour(15, 0);
  console.LocalLocate(door.state.CursorRow, door.state.CursorCol, 1);
}

// One reading of the clock, so the minutes and the time shown belong to the same moment.
void DrawStatusLineSteps(Door& door, const LocalTime& now) {
  UpdateTimeBookkeeping(door, now);
  if (door.caller.LocalDisplay != -1) return;
  door.state.HelpLineShown = 0;
  BeginBars(door);
  PutStatusTopRow(door);
  PutStatusBottomRow(door, now);
  EndBars(door);
}

void ShowHelpLine(Door& door) {
  door.state.HelpLineShown = 1;
  if (door.caller.LocalDisplay != -1) return;
  BeginBars(door);
  PutHelpRows(door);
  EndBars(door);
}

}  // namespace

void DrawStatusLine(Door& door) {
  DrawStatusLine(door, door.platform.clock.Snapshot());
}

void DrawStatusLine(Door& door, const LocalTime& now) {
  RunFrameworkStep(door, [&] { DrawStatusLineSteps(door, now); });
}

void ToggleHelpLine(Door& door) {
  RunFrameworkStep(door, [&] {
    if (door.state.HelpLineShown == 0) {
      ShowHelpLine(door);
      return;
    }
    door.state.HelpLineShown = 0;
    if (door.caller.LocalDisplay == -1) {
      DrawStatusLineSteps(door, door.platform.clock.Snapshot());
    }
  });
}

}  // namespace quorax
