#include "door/sysop_shell.h"

#include "door/interrupted_input.h"
#include "door/terminal_prompts.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/failure_boundary.h"
#include "screen/screen_control.h"
#include "screen/status_line.h"
#include "terminal/pc_colours.h"

namespace quorax {

namespace {

void TellCallerOfShell(Door& door) {
  NewLines(door, 1);
  WriteText(door, "Sysop has exited to DOS ...", {.fg = kLightRed, .newline = true});
  NewLines(door, 1);
}

// The shell gets the whole local screen, blank, and leaves it blank.
void RunInteractiveShell(Door& door) {
  LocalConsole& console = door.platform.console;
  console.SetTextWindow(1, kLastTextRow + 2);
  console.ClearTextWindow();
  RunShell(door.platform, "");
  console.ClearTextWindow();
}

void WelcomeCallerBack(Door& door) {
  ClearScreen(door, 0);
  NewLines(door, 2);
  WriteText(door, "I'm back. Thanks for waiting!",
            {.fg = kLightCyan, .newline = true, .centre = true});
}

void SysopShellSteps(Door& door) {
  InterruptedInput interrupted(door);
  TellCallerOfShell(door);
  RunInteractiveShell(door);
  // The time in the shell is not keyboard inactivity; it does count against the caller's time.
  door.state.LastKeyTime = TimeOfDaySeconds(door.platform.clock);
  WelcomeCallerBack(door);
  PressEnter(door);
  interrupted.Resume();
}

}  // namespace

void SysopShell(Door& door) {
  RunFrameworkStep(door, [&] { SysopShellSteps(door); });
}

}  // namespace quorax
