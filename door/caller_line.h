#pragma once

#include <vector>

#include "session/session.h"

namespace quorax {

// Opens the caller's line on ComPort, in driver mode when the command line held /FD, and
// enables the carrier-loss notice. A driver-mode line that does not answer ends the door:
// "Fossil driver not initialized!", 5 seconds, then CloseDoor with the farewell. A serial
// device that does not open is first named on the sysop's screen with the reason, for 8
// seconds or until a key, then ends the door the same way; both are recorded (ReportTrouble).
void OpenCallerLine(Door& door);

// The descriptors that may carry the caller's line: the descriptor DOOR32.SYS names, standard
// input and output in driver mode and in a call that only the drop file marks as local; none
// for a serial device or a local run.
std::vector<int> CallerLineDescriptors(const Door& door);

// Closes the line, waits 2 seconds and opens it again; a caller found gone afterwards ends
// the call through HandleCarrierLoss.
void ReopenCallerLine(Door& door);

}  // namespace quorax
