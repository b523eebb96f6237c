#pragma once

#include "platform/dos_services.h"
#include "platform/line/serial_port.h"
#include "platform/process/clock.h"
#include "platform/process/system_log.h"
#include "platform/view/local_console.h"

namespace quorax {

// Everything the door asks of the operating system, as the process or a test chose it.
struct Platform {
  SerialPort& serial;
  LocalConsole& console;
  Clock& clock;
  DosServices& dos;
  // The door's records for the sysop and the mail administrator; none unless one is given.
  SystemLog& log = DiscardingSystemLog();
};

// The waits below end at once when a hang-up signal (SIGHUP, SIGTERM, SIGINT, SIGQUIT) has arrived
// or arrives during them: the call is over, and the door finds the carrier lost at its next step.
// Each shows the sysop what changed on the local screen.

// Waits until a byte from the caller, a local key, or the next whole second, whichever first.
void WaitForActivity(Platform& platform);

// Waits until a byte from the caller or the deadline; false, without waiting, once the
// deadline has passed or a hang-up signal has come.
bool WaitForCaller(Platform& platform, std::chrono::milliseconds deadline);

// Waits n * 18 ticks of the 18.2 Hz clock; keys do not end it.
void DelaySeconds(Platform& platform, int seconds);

// Waits n seconds, or less when a local key is pressed (the key stays to be read).
void SleepSeconds(Platform& platform, int seconds);

// Runs a command, or an interactive shell for an empty one, with the local terminal handed
// over for its duration; the shell's exit status.
int RunShell(Platform& platform, const std::string& command);

}  // namespace quorax
