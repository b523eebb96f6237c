#include "door/caller_line.h"

#include "door/call_monitors.h"
#include "door/door_exit.h"
#include "door/error_screens.h"
#include "dropfile/door32.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/screen_control.h"
#include "session/trouble_report.h"
#include "terminal/pc_colours.h"

namespace quorax {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
// How long the sysop has to read why the serial device would not open.
constexpr int kDeviceNoticeSeconds = 8;

// The BBS hands the call back on the missing driver's way out: the farewell asked for (to no
// one, as no line is open), the drop file written back and exit code 0.
[[noreturn]] void EndForMissingDriver(Door& door, const Failure& why) {
  ReportTrouble(door, "Fossil driver not initialized: " + FailureDescription(why));
  ClearScreen(door, 0);
  WriteText(door, "Fossil driver not initialized!",
            {.fg = kLightRed, .blink = true, .row = 10, .col = 1, .newline = true, .centre = true});
  DelaySeconds(door.platform, 5);
  CloseDoor(door, "Y");
}

// The sysop is told which device would not open and why, then the call ends as one whose
// driver is missing; the port, closed first, reports no lost carrier on the way out.
[[noreturn]] void EndForUnopenedDevice(Door& door, const Failure& why) {
  door.platform.serial.Close();
  LocalConsole& console = door.platform.console;
  ShowErrorBanner(console, "Cannot open the serial port COM" + std::to_string(door.caller.ComPort));
  console.LocalLocate(21, 20, 1);
  console.LocalPrint(why.path + ": " + why.reason, true);
  SleepSeconds(door.platform, kDeviceNoticeSeconds);
  EndForMissingDriver(
      door, Failure{why.code, why.line,
                    "serial port COM" + std::to_string(door.caller.ComPort) + " " + why.path,
                    why.reason});
}

// Standard input and output are the caller's in driver mode (also where an inherited
// descriptor gave way to them), and may be in a call that only the drop file marks as local,
// whose terminal can be a host's pseudo-terminal.
bool StandardIoMayBeTheCallers(const Door& door) {
  if (door.commandLine.local) return false;
  return door.commandLine.driverMode || door.caller.LocalMode == 1;
}

}  // namespace

void OpenCallerLine(Door& door) {
  DoorState& state = door.state;
  SerialPort& serial = door.platform.serial;
  const bool driverMode = state.UseFossil == 1;
  const int16_t answer = serial.Open(door.caller.ComPort, state.Irq, driverMode);
  const std::optional<Failure> failure = serial.OpenFailure();
  if (driverMode) {
    state.FossilStatus = answer;
    if (answer != kDriverAnswered) {
      EndForMissingDriver(door, failure.value_or(Failure{failure_code::kDeviceUnavailable, 0}));
    }
  } else if (failure) {
    EndForUnopenedDevice(door, *failure);
  }
  serial.ClearCarrierLossNotice();
}

std::vector<int> CallerLineDescriptors(const Door& door) {
  const CallerInfo& caller = door.caller;
  std::vector<int> descriptors;
  if (caller.DropFileType == static_cast<int16_t>(DropFileKind::kDoor32Sys) &&
      caller.Door32CommType != kDoor32LocalCommType) {
    descriptors.push_back(static_cast<int>(caller.Door32Handle));
  }
  if (StandardIoMayBeTheCallers(door)) {
    descriptors.push_back(kStandardInput);
    descriptors.push_back(kStandardOutput);
  }
  return descriptors;
}

void ReopenCallerLine(Door& door) {
  door.platform.serial.Close();
  DelaySeconds(door.platform, 2);
  OpenCallerLine(door);
  if (door.platform.serial.CarrierLost() || door.platform.dos.HangupSignalled()) {
    HandleCarrierLoss(door);
  }
  door.caller.LocalMode = 0;
}

}  // namespace quorax
