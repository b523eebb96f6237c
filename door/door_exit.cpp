#include <algorithm>
#include <string>

#include "door/call_monitors.h"
#include "door/error_screens.h"
#include "dropfile/putsys.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/failure_boundary.h"
#include "screen/screen_control.h"
#include "session/error_log.h"
#include "terminal/pc_colours.h"
#include "terminal/text.h"

namespace quorax {

namespace {

constexpr std::size_t kLongestMeasuredText = 78;

// Releases the caller's line however the exit ends, also when a failure report ends it in the
// middle. The line is not hung up: the BBS takes the call back.
class LineReleasedOnExit {
 public:
  explicit LineReleasedOnExit(Door& door) : door_(door) {}
  ~LineReleasedOnExit() {
    if (door_.caller.LocalMode == 0) door_.platform.serial.Close();
  }
  LineReleasedOnExit(const LineReleasedOnExit&) = delete;
  LineReleasedOnExit& operator=(const LineReleasedOnExit&) = delete;

 private:
  Door& door_;
};

// The indent that centres a farewell line on a terminal without cursor positioning: half the
// room left by the measuring text (at most 78 characters), halves going to the even neighbour.
std::size_t FarewellIndent(std::string_view measuringText) {
  const std::size_t room = 80 - std::min(measuringText.size(), kLongestMeasuredText);
  const std::size_t half = room / 2;
  if (room % 2 == 0 || half % 2 == 0) return half;
  return half + 1;
}

// An ANSI caller's farewell line is centred; any other caller's is indented with blanks.
void WriteFarewellLine(Door& door, const std::string& text, std::string_view measuringText,
                       TextStyle style) {
  style.codes = true;
  if (door.caller.AnsiTerminal == -1) {
    style.centre = true;
    WriteText(door, text, style);
    return;
  }
  WriteText(door, std::string(FarewellIndent(measuringText), ' ') + text, style);
}

void ShowFarewell(Door& door) {
  const std::string& title = door.DoorTitle;
  const std::string bbsName = Trim(door.caller.BbsName);
  NewLines(door, 1);
  WriteFarewellLine(door, "Thank you for using ^" + title + "^", "Thank YOU FOR USING " + title,
                    {.fg = kYellow, .newline = true});
  NewLines(door, 1);
  WriteFarewellLine(door, "Please wait while |" + bbsName + "| reloads.",
                    "PLEASE WAIT WHILE " + bbsName + " RELOADS.", {.fg = kLightCyan});
  WriteText(door, " ", {.fg = 15, .newline = true});
}

// The writer of the drop file's kind, which for some kinds (GTUSER.BBS) writes nothing; without
// a drop file read there is nothing to write.
void WriteDropFileBack(Door& door) {
  if (static_cast<DropFileKind>(door.caller.DropFileType) == DropFileKind::kUnknown) {
    ShowErrorBanner(door.platform.console, "Error writing System File!!");
    DelaySeconds(door.platform, 4);
    return;
  }
  WriteDropFile(door);
}

// A log that cannot take the record (a FIFO nobody reads, a directory, a full disk) is passed
// over: the exit goes on and the door quits as usual.
void RecordPendingFailure(Door& door) {
  if (!door.PendingFailure) return;
  const LocalTime now = door.platform.clock.Snapshot();
  const std::string record = "Wickerbay: ERROR # " + LogNumber(door.PendingFailure->code) +
                             " AT LINE " + LogNumber(door.PendingFailure->line) + " ON " +
                             now.dateText + " AT " + now.timeText + "\r\n";
  AppendLogRecord("WICKER.ERR", record);
}

void ShowReturningToDos(LocalConsole& console) {
  console.LocalPrint("", true);
  console.LocalPrint("Returning you to DOS", true);
}

void ExitSteps(Door& door, std::string_view farewell) {
  if (door.commandLine.local) {
    ShowReturningToDos(door.platform.console);
  } else {
    if (UpperCase(farewell) == "Y") {
      ShowFarewell(door);
      // A caller who hangs up during the farewell ends the call through the carrier-loss
      // exit, which writes the drop file back itself.
      TakeCarrierLossNotice(door);
    }
    WriteDropFileBack(door);
  }
  RecordPendingFailure(door);
}

}  // namespace

void CloseDoor(Door& door, std::string_view farewell) {
  const LineReleasedOnExit release(door);
  RunFrameworkStep(door, [&] { ExitSteps(door, farewell); });
  throw DoorEnded{kExitDoorDone};
}

}  // namespace quorax
