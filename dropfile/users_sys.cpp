#include "dropfile/users_sys.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "dropfile/conversions.h"
#include "dropfile/pcboard.h"
#include "dropfile/pcboard_layout.h"
#include "dropfile/text_file.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

constexpr std::size_t kShortRecordLength = 258;
constexpr std::size_t kAliasRecordLength = 285;
constexpr int16_t kAliasVersion = 1500;
constexpr std::size_t kUsersSysNameLength = 9;  // "USERS.SYS" at the end of the drop-file path

// USERS.SYS, record 1. Integers and bytes are named by offset where they are used.
namespace users_sys {
constexpr std::size_t kVersion = 0;
constexpr std::size_t kWrittenMark = 39;
constexpr TextField kFullName{40, 26};
constexpr TextField kCity{66, 25};
constexpr TextField kPassword{91, 13};
constexpr TextField kDataPhone{104, 14};
constexpr TextField kHomePhone{118, 14};
constexpr TextField kLogoffTime{134, 6};
constexpr std::size_t kExpertMode = 140;
constexpr TextField kProtocol{141, 1};
constexpr std::size_t kSecurityLevel = 145;
constexpr std::size_t kTimesOn = 147;
constexpr std::size_t kPageLength = 149;
constexpr std::size_t kUploads = 150;
constexpr std::size_t kDownloads = 152;
constexpr std::size_t kDailyDownloadBytes = 154;
constexpr TextField kComment{158, 31};
constexpr std::size_t kElapsedTime = 220;
constexpr std::size_t kExpirationDay = 222;
constexpr std::size_t kLastConference = 226;
constexpr std::size_t kTotalDownloadBytes = 228;
constexpr std::size_t kTotalUploadBytes = 232;
constexpr std::size_t kDeleteFlag = 236;
constexpr std::size_t kClearedCount = 250;
constexpr std::size_t kMessagesLeft = 254;
constexpr std::size_t kAliasFlag = 258;
constexpr TextField kAlias{259, 26};
}  // namespace users_sys

std::string PcbSysBeside(const std::string& usersSysPath) {
  return ReplaceFileName(usersSysPath, kUsersSysNameLength, "PCBOARD.SYS");
}

std::size_t UsersSysLength(int16_t version) {
  return version >= kAliasVersion ? kAliasRecordLength : kShortRecordLength;
}

// USERS.SYS text: every NUL becomes a blank, then blanks are trimmed at both ends.
std::string NulsToBlanks(const RecordImage& record, TextField field) {
  std::string text = GetText(record, field);
  std::replace(text.begin(), text.end(), '\0', ' ');
  return Trim(text);
}

[[noreturn]] void EndOnUnreadablePcbSys(Platform& platform) {
  platform.console.LocalBell();
  platform.console.LocalPrint("Error reading PCBOARD.SYS", false);
  SleepSeconds(platform, 4);
  throw DoorEnded{kExitDoorFailed};
}

RecordImage ReadCompanionPcbSys(Door& door, const std::string& usersSysPath) {
  const std::string path = PcbSysBeside(usersSysPath);
  if (FileIsMissing(path)) EndOnUnreadablePcbSys(door.platform);
  RecordImage record = ReadFirstRecord(path, kPcbSysRecordLength);
  if (record.size() < kPcbSysRecordLength) EndOnUnreadablePcbSys(door.platform);
  return record;
}

// Record 1 of USERS.SYS as long as its version says; bytes past the end of a short file read
// as zero.
RecordImage ReadUsersSysRecord(const std::string& path) {
  RecordImage record = ReadFirstRecord(path, kAliasRecordLength);
  record.resize(kAliasRecordLength, 0);
  record.resize(UsersSysLength(GetInt16(record, users_sys::kVersion)));
  return record;
}

void TakeUsersSysTexts(CallerInfo& caller, const RecordImage& record) {
  caller.FullName = NulsToBlanks(record, users_sys::kFullName);
  caller.City = NulsToBlanks(record, users_sys::kCity);
  caller.Password = NulsToBlanks(record, users_sys::kPassword);
  // The phone fields keep their NUL padding.
  caller.DataPhone = Trim(GetText(record, users_sys::kDataPhone));
  caller.HomePhone = Trim(GetText(record, users_sys::kHomePhone));
  caller.ExpertMode = GetByte(record, users_sys::kExpertMode) == 1 ? "Y" : "N";
  caller.Protocol = GetText(record, users_sys::kProtocol);
  caller.Comment = NulsToBlanks(record, users_sys::kComment);
}

void TakeUsersSysCounts(CallerInfo& caller, const RecordImage& record) {
  caller.SecurityLevel = GetInt16(record, users_sys::kSecurityLevel);
  caller.TimesOn = GetInt16(record, users_sys::kTimesOn);
  caller.PageLength = GetByte(record, users_sys::kPageLength);
  caller.Uploads = GetInt16(record, users_sys::kUploads);
  caller.Downloads = GetInt16(record, users_sys::kDownloads);
  caller.DailyDownloadBytes = GetInt32(record, users_sys::kDailyDownloadBytes);
  caller.ElapsedTime = GetInt16(record, users_sys::kElapsedTime);
  caller.LastConference = GetInt16(record, users_sys::kLastConference);
  caller.TotalDownloadBytes = GetInt32(record, users_sys::kTotalDownloadBytes);
  caller.TotalUploadBytes = GetInt32(record, users_sys::kTotalUploadBytes);
  caller.DeleteFlag = GetByte(record, users_sys::kDeleteFlag);
  caller.MessagesLeft = GetInt32(record, users_sys::kMessagesLeft);
}

// The alias of a 285-byte record: present unless its flag is the character "0".
void TakeAlias(CallerInfo& caller, const RecordImage& record) {
  const bool present = GetByte(record, users_sys::kAliasFlag) != '0';
  caller.Alias = present ? NulsToBlanks(record, users_sys::kAlias) : std::string();
}

void TakeUsersSysFields(CallerInfo& caller, const RecordImage& record) {
  TakeUsersSysTexts(caller, record);
  TakeUsersSysCounts(caller, record);
  if (record.size() == kAliasRecordLength) TakeAlias(caller, record);
}

// The number in the two characters from the 0-based position `at`; none reads as 0.
int16_t TwoDigitNumber(std::string_view text, std::size_t at) {
  return TextToInt16(text.substr(std::min(at, text.size()), 2));
}

constexpr std::array<int32_t, 12> kDaysBeforeMonth{0,   31,  59,  90,  120, 151,
                                                   181, 212, 243, 273, 304, 334};

void PutUsersSysCounts(RecordImage& record, const Door& door) {
  const CallerInfo& caller = door.caller;
  PutInt16(record, users_sys::kSecurityLevel, caller.SecurityLevel);
  PutByte(record, users_sys::kPageLength, caller.PageLength);
  PutInt16(record, users_sys::kUploads, caller.Uploads);
  PutInt16(record, users_sys::kDownloads, caller.Downloads);
  PutInt32(record, users_sys::kDailyDownloadBytes, caller.DailyDownloadBytes);
  PutInt16(record, users_sys::kElapsedTime, caller.ElapsedTime + door.state.TimeAdjust);
  // The expiry date comes from the users record; without one the day number stays as read.
  if (!caller.PcbUserRecord.empty()) {
    PutInt16(record, users_sys::kExpirationDay, ExpirationDayNumber(caller.ExpirationDate));
  }
  PutInt16(record, users_sys::kLastConference, caller.LastConference);
  PutInt32(record, users_sys::kTotalDownloadBytes, caller.TotalDownloadBytes);
  PutInt32(record, users_sys::kTotalUploadBytes, caller.TotalUploadBytes);
  PutByte(record, users_sys::kDeleteFlag, caller.DeleteFlag);
  PutInt32(record, users_sys::kClearedCount, 0);
  PutInt32(record, users_sys::kMessagesLeft, 0);
}

RecordImage PatchedUsersSysRecord(const Door& door) {
  const CallerInfo& caller = door.caller;
  if (caller.UsersSysRecord.empty()) return {};
  const std::size_t length = UsersSysLength(caller.UsersSysVersion);
  RecordImage record = caller.UsersSysRecord;
  record.resize(length, 0);
  PutByte(record, users_sys::kWrittenMark, 1);
  PutText(record, users_sys::kLogoffTime, door.platform.clock.TimeText().substr(0, 5) + " ");
  PutText(record, users_sys::kProtocol, caller.Protocol);
  PutUsersSysCounts(record, door);
  if (length == kAliasRecordLength) PutText(record, users_sys::kAlias, caller.Alias);
  return record;
}

}  // namespace

void ReadUsersSys(Door& door, const std::string& path) {
  CallerInfo& caller = door.caller;
  caller.DropFileType = static_cast<int16_t>(DropFileKind::kUsersSys);
  caller.PcbSysRecord = ReadCompanionPcbSys(door, path);
  TakeConnectSpeeds(caller, caller.PcbSysRecord);
  TakePcbSysFields(caller, caller.PcbSysRecord, PcboardFormat::kUsersSys);
  ReadPcbDat(door, path);
  ReadUserRecord(caller);
  TakeUserRecordDates(caller);
  caller.UsersSysRecord = ReadUsersSysRecord(path);
  caller.UsersSysVersion = GetInt16(caller.UsersSysRecord, users_sys::kVersion);
  TakeUsersSysFields(caller, caller.UsersSysRecord);
}

void WriteUsersSys(Door& door) {
  const CallerInfo& caller = door.caller;
  const RecordImage userRecord = PatchedUserRecord(caller);
  const RecordImage pcbSys = PatchedPcbSysRecord(door, PcboardFormat::kUsersSys);
  const RecordImage usersSys = PatchedUsersSysRecord(door);
  WriteUserRecord(caller, userRecord);
  WritePcbSysRecord(PcbSysBeside(caller.DropFilePath), pcbSys);
  if (!usersSys.empty()) WriteRecordBytes(caller.DropFilePath, 1, usersSys, true);
}

int32_t ExpirationDayNumber(std::string_view yymmdd) {
  const int32_t year = TwoDigitNumber(yymmdd, 0) + 1900;
  const int32_t month = TwoDigitNumber(yymmdd, 2);
  const int32_t day = TwoDigitNumber(yymmdd, 4);
  // Years in hundredths of days: a leap year's January and February count one hundredth less,
  // which the division below turns into one day less.
  int32_t count = year * 36525;
  if (count % 100 == 0 && month < 3) count -= 1;
  count = (count - 1900 * 36525) / 100;
  count += day;
  if (month >= 1 && month <= 12) count += kDaysBeforeMonth[static_cast<std::size_t>(month - 1)];
  return count;
}

}  // namespace quorax
