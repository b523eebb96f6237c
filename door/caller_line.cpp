#include "door/caller_line.h"

#include "door/call_monitors.h"
#include "door/door_exit.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/screen_control.h"
#include "terminal/pc_colours.h"

namespace quorax {

namespace {

[[noreturn]] void EndForMissingDriver(Door& door) {
  ClearScreen(door, 0);
  WriteText(door, "Fossil driver not initialized!",
            {.fg = kLightRed, .blink = true, .row = 10, .col = 1, .newline = true, .centre = true});
  DelaySeconds(door.platform, 5);
  CloseDoor(door, "Y");
}

}  // namespace

void OpenCallerLine(Door& door) {
  DoorState& state = door.state;
  SerialPort& serial = door.platform.serial;
  const bool driverMode = state.UseFossil == 1;
  const int16_t answer = serial.Open(door.caller.ComPort, state.Irq, driverMode);
  if (driverMode) {
    state.FossilStatus = answer;
    if (answer != kDriverAnswered) EndForMissingDriver(door);
  }
  serial.ClearCarrierLossNotice();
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
