#pragma once

#include <string_view>

#include "session/session.h"

namespace quorax {

// The way out of the door: the farewell when `farewell` is "Y" in any case, the drop file
// written back, a pending failure recorded, the port released; ends with kExitDoorDone.
[[noreturn]] void CloseDoor(Door& door, std::string_view farewell);

}  // namespace quorax
