#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace quorax {

// The location of the Failure 53 of a missing USERINFO.DAT.
inline constexpr int16_t kUserInfoLocation = 75;

// The DOOR.SYS beside a USERINFO.DAT: the path with its last 12 characters replaced. It is
// read first; USERINFO.DAT then replaces part of what it gave.
std::string DoorSysBesideUserInfo(const std::string& userInfoPath);

// Fills the caller record from the USERINFO.DAT at `path` (19 lines), over what the DOOR.SYS
// beside it gave.
void ReadUserInfo(Door& door, const std::string& path);

// Writes USERINFO.DAT back from the current field values; the DOOR.SYS beside it is left as
// the BBS wrote it.
void WriteUserinfoDat(Door& door);

}  // namespace quorax
