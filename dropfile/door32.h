#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

// The location of the Failure 53 of a missing DOOR32.SYS.
inline constexpr int16_t kDoor32Location = 32;

// DOOR32.SYS line 1 of a call at the BBS's console, which names no line.
inline constexpr int16_t kDoor32LocalCommType = 0;

// Reads DOOR32.SYS, the 11-line drop file that names the caller's line as a handle the door
// inherits, from `path` into CallerInfo. A missing file shows the drop-file screen and
// throws Failure 53 at location 32; a file of fewer than 11 lines throws 62. BBSes do not read
// the file back: nothing is written at exit.
void ReadDoor32Sys(Door& door, const std::string& path);

}  // namespace quorax
