#include "dropfile/drop_file_formats.h"

#include <algorithm>
#include <array>

#include "dropfile/callinfo.h"
#include "dropfile/door32.h"
#include "dropfile/doorsys.h"
#include "dropfile/dorinfo.h"
#include "dropfile/gtuser.h"
#include "dropfile/pcboard.h"
#include "dropfile/sfdoors.h"
#include "dropfile/tribbs.h"
#include "dropfile/userinfo.h"
#include "dropfile/users_sys.h"

namespace quorax {

namespace {

// USERINFO.DAT comes with the DOOR.SYS beside it, which is read first.
void ReadUserInfoWithDoorSys(Door& door, const std::string& path) {
  ReadDoorSys(door, DoorSysBesideUserInfo(path));
  ReadUserInfo(door, path);
}

using K = DropFileKind;

const std::array<DropFileFormat, 10> kDropFileFormats{{
    {"PCBOARD.SYS", 0, K::kPcboardSys, ReadPcboardSys, WritePcboardSys, kPcboardSysLocation},
    {"USERS.SYS", 0, K::kUsersSys, ReadUsersSys, WriteUsersSys, 0},
    {"DOOR32.SYS", 0, K::kDoor32Sys, ReadDoor32Sys, nullptr, kDoor32Location},
    {"DOOR.SYS", 0, K::kDoorSys, ReadDoorSys, WriteDoorSys, kDoorSysLocation},
    {"CALLINFO.BBS", 0, K::kCallInfoBbs, ReadCallInfo, WriteCallinfoBbs, kCallInfoLocation},
    {"DORINFO", 12, K::kDorInfoDef, ReadDorInfo, WriteDorinfoDef, kDorInfoLocation},
    {"SFDOORS.DAT", 0, K::kSfDoorsDat, ReadSfDoors, WriteSfdoorsDat, kSfDoorsLocation},
    {"USERINFO.DAT", 0, K::kUserInfoDat, ReadUserInfoWithDoorSys, WriteUserinfoDat,
     kUserInfoLocation},
    {"GTUSER.BBS", 0, K::kGtUserBbs, ReadGtUser, nullptr, kGtUserLocation},
    {"TRIBBS.SYS", 0, K::kTriBbsSys, ReadTriBbs, WriteTribbsSys, kTriBbsLocation},
}};

}  // namespace

std::span<const DropFileFormat> DropFileFormats() {
  return kDropFileFormats;
}

const DropFileFormat* DropFileFormatOf(DropFileKind kind) {
  const auto found =
      std::find_if(kDropFileFormats.begin(), kDropFileFormats.end(),
                   [&](const DropFileFormat& format) { return format.kind == kind; });
  return found == kDropFileFormats.end() ? nullptr : &*found;
}

}  // namespace quorax
