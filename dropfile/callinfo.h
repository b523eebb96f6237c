#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

// The location of the Failure 53 of a missing CALLINFO.BBS.
inline constexpr int16_t kCallInfoLocation = 20;

// Fills the caller record from the CALLINFO.BBS at `path` (36 lines).
void ReadCallInfo(Door& door, const std::string& path);

// Writes all 36 lines of CALLINFO.BBS back from the current field values.
void WriteCallinfoBbs(Door& door);

}  // namespace quorax
