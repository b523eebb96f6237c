#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

// The location of the Failure 53 of a missing DORINFOx.DEF.
inline constexpr int16_t kDorInfoLocation = 40;

// Fills the caller record from the DORINFOx.DEF at `path` (13 lines); the node number is the
// x of the file's name.
void ReadDorInfo(Door& door, const std::string& path);

// Writes DORINFOx.DEF back from the current field values: 13 lines, or 12 when the file had
// no FOSSIL line.
void WriteDorinfoDef(Door& door);

}  // namespace quorax
