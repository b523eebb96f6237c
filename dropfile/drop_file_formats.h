#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "session/session.h"

namespace quorax {

using DropFileReader = void (*)(Door& door, const std::string& path);
using DropFileWriter = void (*)(Door& door);

// One drop-file format: the name its path ends with, its kind, its reader, its writer (none
// where the BBS does not read the file back) and the location of its missing file's Failure
// 53 (0 where a missing file ends the door another way).
struct DropFileFormat {
  std::string_view name;
  // 0: the upper-cased path ends with `name`; else `name` appears within its last so many
  // characters (DORINFO1.DEF to DORINFO9.DEF and the like).
  std::size_t withinLast;
  DropFileKind kind;
  DropFileReader read;
  DropFileWriter write;
  int16_t location;
};

// Every format, in the order a path's name is tested against them (PCBOARD.SYS before
// USERS.SYS, CALLINFO.BBS before DORINFO...).
std::span<const DropFileFormat> DropFileFormats();

// The formats' names as a sysop reads them, for the messages about a drop file of none.
inline constexpr std::string_view kDropFileNames =
    "PCBOARD.SYS, USERS.SYS, DOOR.SYS, CALLINFO.BBS, DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, "
    "GTUSER.BBS, TRIBBS.SYS, DOOR32.SYS";

// The format of a kind; nullptr for kUnknown.
const DropFileFormat* DropFileFormatOf(DropFileKind kind);

}  // namespace quorax
