#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

// The location of the Failure 53 of a missing TRIBBS.SYS.
inline constexpr int16_t kTriBbsLocation = 73;

// Reads TRIBBS.SYS, the 18-line drop file of TriBBS, from `path` into CallerInfo; its last
// line replaces the sysop's name in DoorState. A missing file shows the drop-file screen and
// throws Failure 53 at location 73.
void ReadTriBbs(Door& door, const std::string& path);

// Writes TRIBBS.SYS back from the current field values: the minutes left, the terminal and
// error-correcting flags, the speeds ("0" for a local call) and the sysop's name.
void WriteTribbsSys(Door& door);

}  // namespace quorax
