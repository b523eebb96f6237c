// A door made of the framework core alone, for the end-to-end tests: it starts from its
// command line, asks the caller for a name and greets him, then waits at a second prompt
// until the caller hangs up or the call's limits end it.

#include <string>

#include "door/wicker.h"
#include "platform/console_terminal.h"
#include "platform/local_console.h"
#include "platform/posix_dos.h"
#include "platform/posix_serial_port.h"
#include "platform/system_clock.h"
#include "screen/display.h"

int main(int argc, char** argv) {
  quorax::PosixSerialPort line;
  quorax::HeadlessTerminal terminal;
  quorax::LocalConsole console(terminal);
  quorax::SystemClock clock;
  quorax::PosixDos dos(argc, argv);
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
