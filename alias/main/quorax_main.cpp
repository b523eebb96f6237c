// The quorax program: one call of the door on the process's own platform.

#include "alias/quorax.h"
#include "platform/console_terminal.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/posix_dos.h"
#include "platform/posix_serial_port.h"
#include "platform/system_clock.h"
#include "session/session.h"

// The caller's line, the sysop's console (headless until start-up opens the sysop's view),
// the clock and the operating system's services, for the door to run on; its end is the exit
// code. Nothing else catches the end of the door.
int main(int argc, char** argv) {
  quorax::PosixDos dos(argc, argv);
  quorax::SystemClock clock;
  quorax::PosixSerialPort serial;
  quorax::HeadlessTerminal headless;
  quorax::LocalConsole console(headless);
  quorax::Platform platform{serial, console, clock, dos};
  quorax::Door door(platform);
  try {
    quorax::RunDoor(door);
  } catch (const quorax::DoorEnded& ended) {
    return ended.exitCode;
  }
}
