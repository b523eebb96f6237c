#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

// The location of the Failure 53 of a missing SFDOORS.DAT.
inline constexpr int16_t kSfDoorsLocation = 120;

// Reads SFDOORS.DAT, the 33-line drop file of Spitfire, from `path` into CallerInfo. A missing
// file shows the drop-file screen and throws Failure 53 at location 120.
void ReadSfDoors(Door& door, const std::string& path);

// Writes SFDOORS.DAT back from the current field values: the minutes left, the speed and the
// error-correcting flag as the BBS expects them, every other line as the reader kept it.
void WriteSfdoorsDat(Door& door);

}  // namespace quorax
