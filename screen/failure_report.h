#pragma once

#include <cstdint>

#include "platform/process/failure.h"
#include "session/session.h"

namespace quorax {

// Shows a framework failure on the local screen, appends it to "WICKER.ERR", records it in the
// system log with the file and the reason where the failure names them, and ends the program
// with kExitDoorFailed. The caller is told nothing and the drop file is not written.
[[noreturn]] void ReportFrameworkFailure(Door& door, const Failure& failure);
[[noreturn]] void ReportFrameworkFailure(Door& door, int16_t code, int16_t line);

}  // namespace quorax
