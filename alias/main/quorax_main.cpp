// The quorax program: one call of the door on the process's own platform.

#include <cstdio>
#include <string>
#include <vector>

#include "alias/program_information.h"
#include "alias/quorax.h"
#include "door/caller_line.h"
#include "platform/line/posix_serial_port.h"
#include "platform/platform.h"
#include "platform/posix_dos.h"
#include "platform/process/syslog_log.h"
#include "platform/process/system_clock.h"
#include "platform/standard_error.h"
#include "platform/view/local_console.h"
#include "session/session.h"

namespace {

// How a call ended, for what main does once the sysop's view has closed.
struct CallEnd {
  int exitCode = 0;
  std::vector<std::string> troubleLines;
  bool troubleToStandardError = false;
};

// The caller's line, the sysop's console (headless until start-up opens the sysop's view),
// the clock and the operating system's services, for the door to run on. The view closes when
// this returns. Nothing else catches the end of the door.
CallEnd RunCall(int argc, char** argv, quorax::SystemLog& log) {
  quorax::PosixDos dos(argc, argv);
  quorax::SystemClock clock;
  quorax::PosixSerialPort serial;
  quorax::LocalConsole console;
  quorax::Platform platform{serial, console, clock, dos, log};
  quorax::Door door(platform);
  CallEnd end;
  try {
    quorax::RunDoor(door);
  } catch (const quorax::DoorEnded& ended) {
    end.exitCode = ended.exitCode;
  }
  end.troubleLines = door.TroubleLines;
  // A local run is all on the sysop's terminal; otherwise standard error may be the caller's
  // line or the BBS's own log.
  end.troubleToStandardError = door.commandLine.local || quorax::StandardErrorIsOwnTerminal(
                                                             quorax::CallerLineDescriptors(door));
  return end;
}

}  // namespace

// --help and --version answer on standard output without starting a call; otherwise the call's
// end is the exit code, and what went wrong is repeated on the sysop's own terminal.
int main(int argc, char** argv) {
  if (const auto information =
          quorax::InformationAsked(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(information->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  quorax::Syslog log;
  const CallEnd end = RunCall(argc, argv, log);
  if (end.troubleToStandardError) quorax::WriteToStandardError(end.troubleLines);
  return end.exitCode;
}
