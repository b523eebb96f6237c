#pragma once

#include "session/session.h"

namespace quorax {

// Makes the door ready for one caller: the command line, the configuration file's lines 1 to
// 4, the drop file, the status line and the caller's line. Ends the program itself on the
// start-up failures.
void OpenDoor(Door& door);

}  // namespace quorax
