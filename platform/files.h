#pragma once

#include <cstdint>
#include <string>

namespace quorax {

// The path as it stands on disk: when no file has the exact name, a directory entry whose
// name differs only in ASCII letter case stands in for the last component (DOOR.SYS for
// door.sys). Without such an entry the path comes back unchanged.
std::string FindPathIgnoringCase(const std::string& path);

// The failure code of a system error met while opening `path`: a missing directory on the
// way is "Path not found", a missing file "File not found".
int16_t FailureCodeForPath(int error, const std::string& path);

}  // namespace quorax
