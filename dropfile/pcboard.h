#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

// The location of the Failure 53 of a missing PCBOARD.SYS.
inline constexpr int16_t kPcboardSysLocation = 50;

// Reader for the PCBOARD.SYS drop file at `path` (DropFileType 1): its record, then
// PCBOARD.DAT and the caller's record of the users file. The record images are kept for the
// write-back. A drop file shorter than its record is Failure 62; a blank connect speed ends the
// program at once; other failures throw Failure.
void ReadPcboardSys(Door& door, const std::string& path);

// Finds and reads PCBOARD.DAT, beside the drop file at `dropFilePath` or where the PCBDAT
// environment variable says: sets UsersPath, CallerLogPath and, for a blank sysop byte,
// possibly SysopFlag "X". Relies on DropFileType. Missing: Failure 53; under 119 lines:
// Failure 62.
void ReadPcbDat(Door& door, const std::string& dropFilePath);

// Write-back of a PCBOARD.SYS call: the caller's users-file record, then PCBOARD.SYS. Every
// image is prepared before the first write, so a value that does not fit (Failure 6) leaves
// both files unchanged.
void WritePcboardSys(Door& door);

}  // namespace quorax
