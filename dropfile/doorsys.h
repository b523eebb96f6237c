#pragma once

#include <string>

#include "session/session.h"

namespace quorax {

// Fills the caller record from the DOOR.SYS at `path` (52 lines).
void ReadDoorSys(Door& door, const std::string& path);

// Writes DOOR.SYS back from the current field values: 52 lines, or 32 without a main path
// and 33 without a general path, as the shorter forms of the format have them.
void WriteDoorSys(Door& door);

}  // namespace quorax
