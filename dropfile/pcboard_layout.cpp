#include "dropfile/pcboard_layout.h"

#include "dropfile/conversions.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

// PCBOARD.SYS, record 1. Integers and bytes are named by offset where they are used.
namespace pcb_sys {
constexpr TextField kLocalDisplay{0, 2};
constexpr TextField kPrinterOn{2, 2};
constexpr TextField kPageBell{4, 2};
constexpr TextField kCallerAlarm{6, 2};
constexpr TextField kSysopFlag{8, 1};
constexpr TextField kErrorCorrecting{9, 2};
constexpr TextField kGraphicsMode{11, 1};
constexpr TextField kNodeChat{12, 1};
constexpr TextField kPortRate{13, 5};
constexpr TextField kBaudRate{18, 5};
constexpr std::size_t kUserRecord = 23;
constexpr TextField kFirstName{25, 15};
constexpr TextField kPassword{40, 12};
constexpr std::size_t kLogonMinute = 52;
constexpr std::size_t kMinutesOnline = 54;
constexpr TextField kLogonTime{56, 5};
constexpr std::size_t kTimeAllowed = 61;
constexpr std::size_t kAllowedK = 63;
constexpr TextField kConference{65, 1};
constexpr TextField kLanguage{80, 4};
constexpr TextField kFullName{84, 25};
constexpr std::size_t kTimeLeft = 109;
constexpr std::size_t kNodeNumber = 111;
constexpr std::size_t kComPort = 125;
}  // namespace pcb_sys

// The users file, record UserRecord.
namespace users_file {
constexpr TextField kCity{25, 24};
constexpr TextField kDataPhone{61, 13};
constexpr TextField kHomePhone{74, 13};
constexpr TextField kLastCallDate{87, 6};
constexpr TextField kExpertMode{98, 1};
constexpr TextField kProtocol{99, 1};
constexpr TextField kLastScanDate{101, 6};
constexpr std::size_t kSecurityLevel = 107;
constexpr std::size_t kTimesOn = 108;
constexpr std::size_t kPageLength = 110;
constexpr std::size_t kUploads = 111;
constexpr std::size_t kDownloads = 113;
constexpr TextField kComment{123, 30};
constexpr std::size_t kElapsedTime = 183;
constexpr TextField kExpirationDate{185, 6};
}  // namespace users_file

constexpr int32_t kBytesPerK = 1024;

// The characters of `text` from the 1-based position `start` on, at most `count`; none when
// the text is shorter.
std::string_view Mid(std::string_view text, std::size_t start, std::size_t count) {
  return start > text.size() ? std::string_view() : text.substr(start - 1, count);
}

bool IsCallDate(std::string_view date) {
  return date.size() == 8 && date[2] == '-' && date[5] == '-';
}

int16_t PcbFlag(const RecordImage& pcbSys, TextField field) {
  return YesFlag(GetText(pcbSys, field), "-1");
}

// A flag as PCBOARD.SYS writes it: a number with a sign position.
std::string PcbFlagText(int16_t flag) {
  return flag != 0 ? "-1" : " 0";
}

int16_t ComPortDigit(uint8_t character) {
  return character >= '0' && character <= '9' ? static_cast<int16_t>(character - '0') : 0;
}

void TakeToggles(CallerInfo& caller, const RecordImage& pcbSys) {
  caller.LocalDisplay = PcbFlag(pcbSys, pcb_sys::kLocalDisplay);
  caller.PrinterOn = PcbFlag(pcbSys, pcb_sys::kPrinterOn);
  caller.PageBell = PcbFlag(pcbSys, pcb_sys::kPageBell);
  caller.CallerAlarm = PcbFlag(pcbSys, pcb_sys::kCallerAlarm);
  caller.SysopFlag = Trim(GetText(pcbSys, pcb_sys::kSysopFlag));
  caller.ErrorCorrecting = PcbFlag(pcbSys, pcb_sys::kErrorCorrecting) != 0 ? 1 : 0;
  const bool graphics = GetText(pcbSys, pcb_sys::kGraphicsMode) == "Y";
  caller.GraphicsMode = graphics ? "Y" : "N";
  caller.AnsiColor = graphics ? -1 : 0;
  caller.NodeChat = GetText(pcbSys, pcb_sys::kNodeChat);
}

void TakeLogonAndTime(CallerInfo& caller, const RecordImage& pcbSys, PcboardFormat format) {
  caller.LogonMinute = GetInt16(pcbSys, pcb_sys::kLogonMinute);
  if (format == PcboardFormat::kPcboardSys) {
    caller.MinutesOnline = GetInt16(pcbSys, pcb_sys::kMinutesOnline);
  }
  caller.LogonTime = GetText(pcbSys, pcb_sys::kLogonTime);
  caller.TimeAllowed = GetInt16(pcbSys, pcb_sys::kTimeAllowed);
  caller.AllowedBytes = GetInt16(pcbSys, pcb_sys::kAllowedK) * kBytesPerK;
}

RecordImage FullImage(const RecordImage& kept, std::size_t length) {
  RecordImage image = kept;
  image.resize(length, 0);
  return image;
}

}  // namespace

std::string PcbDateToCallDate(std::string_view yymmdd) {
  const std::string date = Trim(yymmdd);
  return std::string(Mid(date, 3, 2)) + "-" + std::string(Mid(date, 5, 2)) + "-" +
         std::string(Mid(date, 1, 2));
}

std::string CallDateToPcbDate(std::string_view mmddyy) {
  return std::string(Mid(mmddyy, 7, 2)) + std::string(Mid(mmddyy, 1, 2)) +
         std::string(Mid(mmddyy, 4, 2));
}

void TakeConnectSpeeds(CallerInfo& caller, const RecordImage& pcbSys) {
  caller.BaudRate = UpperCase(Trim(GetText(pcbSys, pcb_sys::kBaudRate)));
  caller.PortRate = Trim(GetText(pcbSys, pcb_sys::kPortRate));
  if (caller.BaudRate.empty()) throw DoorEnded{kExitDoorFailed};
}

void TakePcbSysFields(CallerInfo& caller, const RecordImage& pcbSys, PcboardFormat format) {
  const bool pcboardSys = format == PcboardFormat::kPcboardSys;
  TakeToggles(caller, pcbSys);
  caller.UserRecord = GetInt16(pcbSys, pcb_sys::kUserRecord);
  caller.FirstName = Trim(GetText(pcbSys, pcb_sys::kFirstName));
  if (pcboardSys) caller.Password = Trim(GetText(pcbSys, pcb_sys::kPassword));
  TakeLogonAndTime(caller, pcbSys, format);
  caller.Conference = GetText(pcbSys, pcb_sys::kConference);
  if (pcboardSys) {
    caller.Language = GetText(pcbSys, pcb_sys::kLanguage);
    caller.FullName = Trim(GetText(pcbSys, pcb_sys::kFullName));
  }
  caller.TimeLeft = GetInt16(pcbSys, pcb_sys::kTimeLeft);
  caller.NodeNumber = GetByte(pcbSys, pcb_sys::kNodeNumber);
  caller.ComPort = ComPortDigit(GetByte(pcbSys, pcb_sys::kComPort));
}

void ReadUserRecord(CallerInfo& caller) {
  caller.PcbUserRecord.clear();
  if (caller.UserRecord <= 0 || FileIsMissing(caller.UsersPath)) return;
  RecordImage record = ReadRecordBytes(caller.UsersPath, caller.UserRecord, kUsersFileRecordLength);
  if (record.size() == kUsersFileRecordLength) caller.PcbUserRecord = std::move(record);
}

void TakeUserRecordDates(CallerInfo& caller) {
  const RecordImage& record = caller.PcbUserRecord;
  if (record.empty()) return;
  caller.LastCallDate = PcbDateToCallDate(GetText(record, users_file::kLastCallDate));
  caller.LastScanDate = GetText(record, users_file::kLastScanDate);
  caller.ExpirationDate = GetText(record, users_file::kExpirationDate);
}

void TakeUserRecordFields(CallerInfo& caller) {
  const RecordImage& record = caller.PcbUserRecord;
  if (record.empty()) return;
  caller.City = Trim(GetText(record, users_file::kCity));
  caller.DataPhone = Trim(GetText(record, users_file::kDataPhone));
  caller.HomePhone = Trim(GetText(record, users_file::kHomePhone));
  caller.ExpertMode = GetText(record, users_file::kExpertMode);
  caller.Protocol = GetText(record, users_file::kProtocol);
  caller.SecurityLevel = GetByte(record, users_file::kSecurityLevel);
  caller.TimesOn = GetInt16(record, users_file::kTimesOn);
  caller.PageLength = GetByte(record, users_file::kPageLength);
  caller.Uploads = GetInt16(record, users_file::kUploads);
  caller.Downloads = GetInt16(record, users_file::kDownloads);
  caller.Comment = GetText(record, users_file::kComment);
  caller.ElapsedTime = GetInt16(record, users_file::kElapsedTime);
  TakeUserRecordDates(caller);
}

RecordImage PatchedUserRecord(const CallerInfo& caller) {
  if (caller.PcbUserRecord.empty()) return {};
  RecordImage record = FullImage(caller.PcbUserRecord, kUsersFileRecordLength);
  PutText(record, users_file::kCity, caller.City);
  PutText(record, users_file::kDataPhone, caller.DataPhone);
  PutText(record, users_file::kHomePhone, caller.HomePhone);
  // A date the reader could not take apart (a blank field) keeps its bytes.
  if (IsCallDate(caller.LastCallDate)) {
    PutText(record, users_file::kLastCallDate, CallDateToPcbDate(caller.LastCallDate));
  }
  PutText(record, users_file::kExpertMode, caller.ExpertMode);
  PutText(record, users_file::kProtocol, caller.Protocol);
  PutText(record, users_file::kLastScanDate, caller.LastScanDate);
  PutByte(record, users_file::kSecurityLevel, caller.SecurityLevel);
  PutInt16(record, users_file::kTimesOn, caller.TimesOn);
  PutByte(record, users_file::kPageLength, caller.PageLength);
  PutInt16(record, users_file::kUploads, caller.Uploads);
  PutInt16(record, users_file::kDownloads, caller.Downloads);
  PutText(record, users_file::kComment, caller.Comment);
  PutText(record, users_file::kExpirationDate, caller.ExpirationDate);
  return record;
}

RecordImage PatchedPcbSysRecord(const Door& door, PcboardFormat format) {
  const CallerInfo& caller = door.caller;
  if (caller.PcbSysRecord.empty()) return {};
  RecordImage record = FullImage(caller.PcbSysRecord, kPcbSysRecordLength);
  PutText(record, pcb_sys::kLocalDisplay, PcbFlagText(caller.LocalDisplay));
  PutText(record, pcb_sys::kPrinterOn, PcbFlagText(caller.PrinterOn));
  PutText(record, pcb_sys::kPageBell, PcbFlagText(caller.PageBell));
  PutText(record, pcb_sys::kCallerAlarm, PcbFlagText(caller.CallerAlarm));
  PutText(record, pcb_sys::kSysopFlag, caller.SysopFlag);
  PutText(record, pcb_sys::kGraphicsMode, caller.GraphicsMode);
  PutText(record, pcb_sys::kNodeChat, caller.NodeChat);
  PutInt16(record, pcb_sys::kMinutesOnline, caller.MinutesOnline);
  PutInt16(record, pcb_sys::kAllowedK, caller.AllowedBytes / kBytesPerK);
  if (format == PcboardFormat::kPcboardSys) {
    PutText(record, pcb_sys::kLanguage, Trim(caller.Language));
  }
  PutInt16(record, pcb_sys::kTimeLeft, door.state.MinutesLeft);
  return record;
}

void WriteUserRecord(const CallerInfo& caller, const RecordImage& userRecord) {
  if (userRecord.empty() || caller.UserRecord <= 0) return;
  WriteRecordBytes(caller.UsersPath, caller.UserRecord, userRecord, false);
}

void WritePcbSysRecord(const std::string& path, const RecordImage& pcbSys) {
  if (pcbSys.empty()) return;
  WriteRecordBytes(path, 1, pcbSys, true);
}

}  // namespace quorax
