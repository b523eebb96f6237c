#include "dropfile/pcboard.h"

#include <cstddef>
#include <string>
#include <vector>

#include "dropfile/conversions.h"
#include "dropfile/getsys.h"
#include "dropfile/pcboard_layout.h"
#include "dropfile/text_file.h"
#include "platform/failure.h"

namespace quorax {

namespace {

constexpr int16_t kPcboardSysType = 1;
constexpr int16_t kPcboardSysLocation = 50;
constexpr std::size_t kPcbDatLines = 119;
constexpr std::size_t kUsersPathLine = 29;
constexpr std::size_t kCallerLogPathLine = 30;
constexpr std::size_t kSysopLevelLine = 78;
constexpr char kEndOfFileMark = 0x1A;

std::string PcbDatPath(const Door& door) {
  std::string fromEnvironment = door.platform.dos.EnvironmentValue("PCBDAT");
  if (!fromEnvironment.empty()) return fromEnvironment;
  const CallerInfo& caller = door.caller;
  if (caller.DropFileType == kPcboardSysType) {
    return ReplaceFileName(Trim(caller.DropFilePath), 3, "DAT");
  }
  return ReplaceFileName(caller.DropFilePath, 9, "PCBOARD.DAT");
}

// The first `count` lines of the file as they stand, without trimming; a line ends at CR (a
// LF after it is skipped) or at a lone LF, and a Ctrl-Z ends the file. A file that ends
// before line `count` is Failure 62: the configuration must have every line.
std::vector<std::string> ReadAllConfigurationLines(const std::string& path, std::size_t count) {
  std::string bytes = ReadFileBytes(path);
  if (const std::size_t mark = bytes.find(kEndOfFileMark); mark != std::string::npos) {
    bytes.resize(mark);
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (lines.size() < count && at < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", at);
    const std::size_t lineEnd = end == std::string::npos ? bytes.size() : end;
    lines.push_back(bytes.substr(at, lineEnd - at));
    at = lineEnd;
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
  }
  if (lines.size() < count) throw Failure{failure_code::kInputPastEnd, 0};
  return lines;
}

}  // namespace

void ReadPcbDat(Door& door) {
  const std::vector<std::string> lines = ReadAllConfigurationLines(PcbDatPath(door), kPcbDatLines);
  CallerInfo& caller = door.caller;
  caller.UsersPath = lines[kUsersPathLine - 1];
  caller.CallerLogPath = lines[kCallerLogPathLine - 1];
  if (caller.SysopFlag.empty() && TextToInt16(lines[kSysopLevelLine - 1]) == -1) {
    caller.SysopFlag = "X";
  }
}

void ReadPcboardSys(Door& door) {
  CallerInfo& caller = door.caller;
  caller.DropFileType = kPcboardSysType;
  RequireDropFile(door, caller.DropFilePath, kPcboardSysLocation);
  // A file cut short reads as if the missing bytes were zero.
  caller.PcbSysRecord = ReadRecordBytes(caller.DropFilePath, 1, kPcbSysRecordLength);
  caller.PcbSysRecord.resize(kPcbSysRecordLength, 0);
  TakeConnectSpeeds(caller, caller.PcbSysRecord);
  TakePcbSysFields(caller, caller.PcbSysRecord, PcboardFormat::kPcboardSys);
  ReadPcbDat(door);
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
