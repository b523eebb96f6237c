// dropinfo: reads a BBS drop file as the door would and prints the caller record, or rewrites
// the file with changed fields. Runs on a headless console without the door's pauses.
#include <iostream>
#include <string>
#include <vector>

#include "platform/line/posix_serial_port.h"
#include "platform/posix_dos.h"
#include "platform/process/failure.h"
#include "platform/view/console_terminal.h"
#include "session/session.h"
#include "tools/dropinfo_command.h"
#include "tools/instant_clock.h"

int main(int argc, char** argv) {
  using namespace quorax;
  HeadlessTerminal terminal;
  LocalConsole console(terminal);
  InstantClock clock;
  PosixDos dos(argc, argv);
  PosixSerialPort line;
  Platform platform{line, console, clock, dos};
  Door door(platform);
  try {
    return RunDropInfo(std::vector<std::string>(argv + 1, argv + argc), door, std::cout, std::cerr);
  } catch (const DoorEnded& ended) {
    return ended.exitCode;
  }
}
