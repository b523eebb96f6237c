#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

// The location of the Failure 53 of a missing DOOR.SYS.
inline constexpr int16_t kDoorSysLocation = 30;

// Fills the caller record from the DOOR.SYS at `path` (52 lines).
void ReadDoorSys(Door& door, const std::string& path);

// Writes DOOR.SYS back from the current field values: 52 lines, or 32 without a main path
// and 33 without a general path, as the shorter forms of the format have them.
void WriteDoorSys(Door& door);

}  // namespace quorax
