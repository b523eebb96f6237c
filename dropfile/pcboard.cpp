#include "dropfile/pcboard.h"

#include <cstddef>
#include <string>
#include <vector>

#include "dropfile/conversions.h"
#include "dropfile/pcboard_layout.h"
#include "dropfile/reader_steps.h"
#include "dropfile/text_file.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

constexpr std::size_t kPcbDatLines = 119;
constexpr std::size_t kUsersPathLine = 29;
constexpr std::size_t kCallerLogPathLine = 30;
constexpr std::size_t kSysopLevelLine = 78;

std::string PcbDatPath(const Door& door, const std::string& dropFilePath) {
  std::string fromEnvironment = door.platform.dos.EnvironmentValue("PCBDAT");
  if (!fromEnvironment.empty()) return fromEnvironment;
  if (static_cast<DropFileKind>(door.caller.DropFileType) == DropFileKind::kPcboardSys) {
    return ReplaceFileName(Trim(dropFilePath), 3, "DAT");
  }
  return ReplaceFileName(dropFilePath, 9, "PCBOARD.DAT");
}

// The first `count` lines of the file as they stand; a file that ends before line `count`
// is Failure 62: the configuration must have every line.
std::vector<std::string> ReadAllConfigurationLines(const std::string& path, std::size_t count) {
  std::vector<std::string> lines = ReadPresentTextLines(path, count);
  if (lines.size() < count) throw Failure{failure_code::kInputPastEnd, 0};
  return lines;
}

// Record 1 of PCBOARD.SYS. A file that ends inside it is malformed: Failure 62, before any of
// its fields is taken.
RecordImage ReadPcbSysRecord(const std::string& path) {
  RecordImage record = ReadFirstRecord(path, kPcbSysRecordLength);
  if (record.size() < kPcbSysRecordLength) throw Failure{failure_code::kInputPastEnd, 0};
  return record;
}

}  // namespace

void ReadPcbDat(Door& door, const std::string& dropFilePath) {
  const std::vector<std::string> lines =
      ReadAllConfigurationLines(PcbDatPath(door, dropFilePath), kPcbDatLines);
  CallerInfo& caller = door.caller;
  caller.UsersPath = lines[kUsersPathLine - 1];
  caller.CallerLogPath = lines[kCallerLogPathLine - 1];
  if (caller.SysopFlag.empty() && TextToInt16(lines[kSysopLevelLine - 1]) == -1) {
    caller.SysopFlag = "X";
  }
}

void ReadPcboardSys(Door& door, const std::string& path) {
  CallerInfo& caller = door.caller;
  caller.DropFileType = static_cast<int16_t>(DropFileKind::kPcboardSys);
  RequireDropFile(door, path, kPcboardSysLocation);
  caller.PcbSysRecord = ReadPcbSysRecord(path);
  TakeConnectSpeeds(caller, caller.PcbSysRecord);
  TakePcbSysFields(caller, caller.PcbSysRecord, PcboardFormat::kPcboardSys);
  ReadPcbDat(door, path);
  ReadUserRecord(caller);
  TakeUserRecordFields(caller);
}

void WritePcboardSys(Door& door) {
  const CallerInfo& caller = door.caller;
  const RecordImage userRecord = PatchedUserRecord(caller);
  const RecordImage pcbSys = PatchedPcbSysRecord(door, PcboardFormat::kPcboardSys);
  WriteUserRecord(caller, userRecord);
  WritePcbSysRecord(caller.DropFilePath, pcbSys);
}

}  // namespace quorax
