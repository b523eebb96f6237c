#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

// The location of the Failure 53 of a missing GTUSER.BBS.
inline constexpr int16_t kGtUserLocation = 45;

// Reads GTUSER.BBS, the one-line drop file of GT Power, from `path` into CallerInfo and
// works out the caller's time left from the logon time. ComPort and NodeNumber come from the
// configuration and are left alone. Failures: a missing file shows the drop-file screen and
// throws 53 at location 45; a file without a line throws 62; a line too short to take apart
// throws 5. Nothing is written back at exit.
void ReadGtUser(Door& door, const std::string& path);

// The security level of GTUSER.BBS's first character: "a" to "z" give 26 to 1, "A" to "Z"
// 52 to 27, "0" to "9" 62 to 53, anything else 63.
int32_t GtUserSecurityLevel(char first);

}  // namespace quorax
