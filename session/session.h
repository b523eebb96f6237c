#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/process/failure.h"
#include "session/command_line_options.h"
#include "session/records.h"

namespace quorax {

// One call: the caller record, the framework state and the door's identity, on the platform
// that the process or a test chose. Every framework operation takes the session.
struct Door {
  explicit Door(Platform& onPlatform) : platform(onPlatform) {}
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  Platform& platform;
  CallerInfo caller;
  DoorState state;
  // The command line as OpenDoor read it.
  CommandLineOptions commandLine;
  // Set by start-up when the local keyboard may be the caller's: a call that only the drop file
  // marks as local, without the word LOCAL, whose view is on the door's own terminal (a host's
  // pseudo-terminal, as likely as the sysop's). Its keys then edit the input and never reach
  // the sysop's keys.
  bool LocalKeysAreCallers = false;
  std::string DoorTitle;
  std::string DoorVersion;
  // A failure of the alias service that ends the door through CloseDoor, which records it.
  std::optional<Failure> PendingFailure;
  // What went wrong, as recorded in the system log, for the sysop's own terminal once the
  // sysop's view has closed.
  std::vector<std::string> TroubleLines;
};

}  // namespace quorax
