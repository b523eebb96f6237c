#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace quorax {

// Reader for the USERS.SYS drop file at `path` (DropFileType 2): first the PCBOARD.SYS beside
// it, then
// PCBOARD.DAT, the caller's users-file record and USERS.SYS itself (258 bytes, 285 from
// version 1500 on, with the alias). A PCBOARD.SYS that is missing or shorter than its record
// shows "Error reading PCBOARD.SYS" and ends the program; other failures throw Failure.
void ReadUsersSys(Door& door, const std::string& path);

// Write-back of a USERS.SYS call: the users-file record, the PCBOARD.SYS beside USERS.SYS,
// then USERS.SYS. Every image is prepared before the first write, so a value that does not
// fit (Failure 6) leaves all three files unchanged.
void WriteUsersSys(Door& door);

// The day number USERS.SYS keeps for a YYMMDD date, counted from 1 for 1 January 1900 (the
// year is always 19YY); an empty date gives 0. The record stores its low 16 bits.
int32_t ExpirationDayNumber(std::string_view yymmdd);

}  // namespace quorax
