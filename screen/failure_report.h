#pragma once

#include <cstdint>

#include "session/session.h"

namespace quorax {

// Shows a framework failure on the local screen, appends it to "WICKER.ERR" and ends the
// program with kExitDoorFailed. The caller is told nothing and the drop file is not written.
[[noreturn]] void ReportFrameworkFailure(Door& door, int16_t code, int16_t line);

}  // namespace quorax
