// A door made of the framework core alone, for the end-to-end tests: it starts from its
// command line, asks the caller for a name and greets him, then waits at a second prompt
// until the caller hangs up or the call's limits end it. With the caller on a serial device
// (no /FD) the sysop's console shows on the program's own terminal, where the sysop's keys
// work; in driver mode that terminal is the caller's line and the console stays headless.

#include <string>

#include "door/door_exit.h"
#include "door/line_input.h"
#include "door/wicker.h"
#include "platform/line/posix_serial_port.h"
#include "platform/posix_dos.h"
#include "platform/process/system_clock.h"
#include "platform/view/local_console.h"
#include "screen/display.h"

int main(int argc, char** argv) {
  quorax::PosixSerialPort line;
  quorax::PosixDos dos(argc, argv);
  // Start-up gives the console its view once the options are read.
  quorax::LocalConsole console;
  quorax::SystemClock clock;
  quorax::Platform platform{line, console, clock, dos};
  quorax::Door door(platform);
  door.DoorTitle = "Door test";
  door.DoorVersion = " 1";
  try {
    quorax::OpenDoor(door);
    quorax::GetInput(door, {.maxLength = 20, .echoColor = 14, .prompt = "Name: ", .echo = 1});
    const std::string name = door.state.InputLine;
    quorax::WriteText(door, "Hello, " + name + "!", {.fg = 15, .newline = true});
    quorax::GetInput(door, {.prompt = "More? ", .echo = 1});
    quorax::CloseDoor(door, "N");
  } catch (const quorax::DoorEnded& ended) {
    return ended.exitCode;
  }
}
