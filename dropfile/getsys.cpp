#include "dropfile/getsys.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "dropfile/callinfo.h"
#include "dropfile/conversions.h"
#include "dropfile/door32.h"
#include "dropfile/doorsys.h"
#include "dropfile/dorinfo.h"
#include "dropfile/gtuser.h"
#include "dropfile/pcboard.h"
#include "dropfile/sfdoors.h"
#include "dropfile/tribbs.h"
#include "dropfile/userinfo.h"
#include "dropfile/users_sys.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "screen/failure_boundary.h"

namespace quorax {

namespace {

constexpr int kLightRed = 12;

bool LastCharactersContain(std::string_view text, std::size_t count, std::string_view part) {
  const std::string_view tail = text.size() > count ? text.substr(text.size() - count) : text;
  return tail.find(part) != std::string_view::npos;
}

// USERINFO.DAT comes with the DOOR.SYS beside it, which is read first.
void ReadUserInfoWithDoorSys(Door& door, const std::string& path) {
  ReadDoorSys(door, DoorSysBesideUserInfo(path));
  ReadUserInfo(door, path);
}

// GTUSER.BBS carries no port or node: the configuration file gives them, at least 1 each.
void ReadGtUserWithConfiguration(Door& door, const std::string& path,
                                 const GtUserConfiguration& gtUser) {
  CallerInfo& caller = door.caller;
  if (gtUser.comPortLine) caller.ComPort = TextToInt16(*gtUser.comPortLine);
  if (gtUser.nodeLine) caller.NodeNumber = TextToInt16(*gtUser.nodeLine);
  if (caller.ComPort < 1) caller.ComPort = 1;
  if (caller.NodeNumber < 1) caller.NodeNumber = 1;
  ReadGtUser(door, path);
}

void ShowDropFileMissing(Platform& platform) {
  LocalConsole& console = platform.console;
  console.ClearTextWindow();
  console.LocalBell();
  console.LocalColour(kLightRed, 0);
  console.LocalLocate(19, 20, 1);
  console.LocalPrint("Error reading System File!!", false);
  SleepSeconds(platform, 4);
}

}  // namespace

DropFileKind DropFileKindOf(const std::string& dropFilePath) {
  const std::string path = UpperCase(dropFilePath);
  if (path.ends_with("PCBOARD.SYS")) return DropFileKind::kPcboardSys;
  if (path.ends_with("USERS.SYS")) return DropFileKind::kUsersSys;
  if (path.ends_with("DOOR32.SYS")) return DropFileKind::kDoor32Sys;
  if (path.ends_with("DOOR.SYS")) return DropFileKind::kDoorSys;
  if (path.ends_with("CALLINFO.BBS")) return DropFileKind::kCallInfoBbs;
  if (LastCharactersContain(path, 12, "DORINFO")) return DropFileKind::kDorInfoDef;
  if (path.ends_with("SFDOORS.DAT")) return DropFileKind::kSfDoorsDat;
  if (path.ends_with("USERINFO.DAT")) return DropFileKind::kUserInfoDat;
  if (path.ends_with("GTUSER.BBS")) return DropFileKind::kGtUserBbs;
  if (path.ends_with("TRIBBS.SYS")) return DropFileKind::kTriBbsSys;
  return DropFileKind::kUnknown;
}

void RunDropFileReader(Door& door, DropFileKind kind, const GtUserConfiguration& gtUser) {
  const std::string path = door.caller.DropFilePath;
  switch (kind) {
    case DropFileKind::kPcboardSys:
      return ReadPcboardSys(door, path);
    case DropFileKind::kUsersSys:
      return ReadUsersSys(door, path);
    case DropFileKind::kDoorSys:
      return ReadDoorSys(door, path);
    case DropFileKind::kCallInfoBbs:
      return ReadCallInfo(door, path);
    case DropFileKind::kDorInfoDef:
      return ReadDorInfo(door, path);
    case DropFileKind::kSfDoorsDat:
      return ReadSfDoors(door, path);
    case DropFileKind::kUserInfoDat:
      return ReadUserInfoWithDoorSys(door, path);
    case DropFileKind::kGtUserBbs:
      return ReadGtUserWithConfiguration(door, path, gtUser);
    case DropFileKind::kTriBbsSys:
      return ReadTriBbs(door, path);
    case DropFileKind::kDoor32Sys:
      return ReadDoor32Sys(door, path);
    case DropFileKind::kUnknown:
      break;
  }
  throw Failure{failure_code::kBadFileName, 0};
}

// A failure met inside a reader names the drop file where it names no file of its own.
void ReadDropFile(Door& door, DropFileKind kind, const GtUserConfiguration& gtUser) {
  RunFrameworkStep(door, [&] {
    try {
      RunDropFileReader(door, kind, gtUser);
    } catch (Failure& failure) {
      if (failure.path.empty()) failure.path = door.caller.DropFilePath;
      throw;
    }
  });
}

void CompleteCallerInfo(CallerInfo& caller) {
  if (const std::size_t blank = caller.FullName.find(' ');
      caller.FirstName.empty() && blank != std::string::npos) {
    caller.FirstName = caller.FullName.substr(0, blank);
  }
  caller.LocalMode = caller.BaudRate == "LOCAL" ? 1 : 0;
}

void RequireDropFile(Door& door, const std::string& path, int16_t location) {
  if (!path.empty() && door.platform.dos.FileExists(path)) return;
  // A directory is there but is no file: the same failure as any other path that is not one.
  std::error_code error;
  if (!path.empty() && std::filesystem::is_directory(FindPathIgnoringCase(path), error)) {
    throw Failure{failure_code::kPathFileAccessError, 0, path, "a directory"};
  }
  ShowDropFileMissing(door.platform);
  throw Failure{failure_code::kFileNotFound, location, path, ReadFailureReason(path)};
}

}  // namespace quorax
