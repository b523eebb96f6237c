#include "door/call_monitors.h"

#include <algorithm>
#include <string>

#include "door/caller_line.h"
#include "door/door_exit.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/failure_boundary.h"
#include "screen/screen_control.h"
#include "terminal/console_messages.h"
#include "terminal/pc_colours.h"

namespace quorax {

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kKeyboardTimeout = 300;

// "Keyboard timeout after 5.0 minutes . . .": whole minutes with a leading blank, then the
// fraction in hundredths of a minute, cut to whole digits.
std::string KeyboardTimeoutText() {
  return "Keyboard timeout after " + std::to_string(kKeyboardTimeout / 60) + "." +
         std::to_string(kKeyboardTimeout % 60 * 100 / 60) + " minutes . . .";
}

[[noreturn]] void EndForKeyboardTimeout(Door& door) {
  door.platform.console.Terminal().TellEnding(kEndedByKeyboardTimeout);
  NewLines(door, 2);
  WriteText(door, KeyboardTimeoutText(),
            {.fg = kLightRed, .bell = true, .newline = true, .centre = true});
  DelaySeconds(door.platform, 3);
  CloseDoor(door, "Y");
}

[[noreturn]] void EndForTimeExpired(Door& door) {
  door.platform.console.Terminal().TellEnding(kEndedByTimeLimit);
  NewLines(door, 1);
  WriteText(door, "Sorry, but your time has expired!",
            {.fg = kLightRed, .bell = true, .newline = true, .centre = true});
  CloseDoor(door, "Y");
}

// About 50 and 110 seconds into a quiet spell the line is closed and opened again.
bool InReopenWindow(int32_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

bool IsRemoteCall(const CallerInfo& caller) {
  return caller.LocalMode == 0 || caller.BaudRate != "LOCAL";
}

void PlaceLocalCursor(Door& door) {
  LocalConsole& console = door.platform.console;
  console.LocalLocate(door.state.CursorRow, door.state.CursorCol,
                      console.Screen().CursorVisible() ? 1 : 0);
}

void CheckTimeLimitsSteps(Door& door, int32_t& lastKeyTime, int32_t now) {
  if (lastKeyTime < 1) lastKeyTime = now;
  const int32_t idle = SecondsSince(lastKeyTime, now);
  if (idle > kKeyboardTimeout) EndForKeyboardTimeout(door);
  if (door.state.MinutesLeft < 2) EndForTimeExpired(door);
  PlaceLocalCursor(door);
  if (InReopenWindow(idle) && IsRemoteCall(door.caller)) ReopenCallerLine(door);
}

// The sysop sees why the call ended; the caller's line is gone.
void ShowCarrierLost(Door& door) {
  door.platform.serial.ClearCarrierLossNotice();
  if (door.caller.LocalDisplay != -1) return;
  ClearScreen(door, 0);
  LocalConsole& console = door.platform.console;
  console.LocalColour(kLightRed, 0);
  console.LocalLocate(10, 20, 1);
  console.LocalPrint("Carrier lost ...", false);
  console.LocalColour(kLightCyan, 0);
  console.LocalPrint(" Loading ", false);
  console.LocalPrint(door.caller.BbsName, true);
}

}  // namespace

int32_t SecondsSince(int32_t earlier, int32_t now) {
  const int32_t difference = now - earlier;
  if (difference < -kSecondsPerDay / 2) return difference + kSecondsPerDay;
  // A clock set back (the end of summer time) has let no time pass.
  return std::max(difference, 0);
}

void TakeCarrierLossNotice(Door& door) {
  if (door.platform.serial.CarrierLossNoticed() || door.platform.dos.HangupSignalled()) {
    HandleCarrierLoss(door);
  }
}

void CheckTimeLimits(Door& door, int32_t& lastKeyTime, const LocalTime& now) {
  RunFrameworkStep(door, [&] { CheckTimeLimitsSteps(door, lastKeyTime, now.secondOfDay); });
}

void HandleCarrierLoss(Door& door) {
  door.platform.console.Terminal().TellEnding(kEndedByHangUp);
  RunFrameworkStep(door, [&] { ShowCarrierLost(door); });
  CloseDoor(door, "N");
}

}  // namespace quorax
