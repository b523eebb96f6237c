#include "dropfile/putsys.h"

#include "dropfile/callinfo.h"
#include "dropfile/doorsys.h"
#include "dropfile/dorinfo.h"
#include "dropfile/getsys.h"
#include "dropfile/pcboard.h"
#include "dropfile/sfdoors.h"
#include "dropfile/tribbs.h"
#include "dropfile/userinfo.h"
#include "dropfile/users_sys.h"
#include "platform/failure.h"
#include "screen/failure_boundary.h"

namespace quorax {

void RunDropFileWriter(Door& door) {
  switch (static_cast<DropFileKind>(door.caller.DropFileType)) {
    case DropFileKind::kPcboardSys:
      return WritePcboardSys(door);
    case DropFileKind::kUsersSys:
      return WriteUsersSys(door);
    case DropFileKind::kDoorSys:
      return WriteDoorSys(door);
    case DropFileKind::kCallInfoBbs:
      return WriteCallinfoBbs(door);
    case DropFileKind::kDorInfoDef:
      return WriteDorinfoDef(door);
    case DropFileKind::kSfDoorsDat:
      return WriteSfdoorsDat(door);
    case DropFileKind::kUserInfoDat:
      return WriteUserinfoDat(door);
    case DropFileKind::kTriBbsSys:
      return WriteTribbsSys(door);
    case DropFileKind::kGtUserBbs:
    case DropFileKind::kDoor32Sys:
    case DropFileKind::kUnknown:
      return;
  }
}

void WriteDropFile(Door& door) {
  RunFrameworkStep(door, [&] { RunDropFileWriter(door); });
}

}  // namespace quorax
