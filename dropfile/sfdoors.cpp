#include "dropfile/sfdoors.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/conversions.h"
#include "dropfile/getsys.h"
#include "dropfile/text_file.h"

namespace quorax {

namespace {

constexpr int16_t kSfDoorsLocation = 120;
constexpr std::size_t kSfDoorsLines = 33;
constexpr int32_t kSecondsPerMinute = 60;

// Today's date as MM-DD-YY from the clock's MM-DD-YYYY.
std::string TodayShortDate(const Clock& clock) {
  const std::string date = clock.DateText();
  const std::size_t yearDigits = date.size() < 2 ? 0 : date.size() - 2;
  return date.substr(0, 5) + "-" + date.substr(yearDigits);
}

// The file keeps line 16 in minutes, which may have a fraction; the record holds it in whole
// seconds.
int32_t MinutesLineToSeconds(const std::string& line) {
  return RoundToInt32(TextToNumber(line) * kSecondsPerMinute);
}

// Line 16 back in minutes: whole minutes as an integer, else the quotient with its fraction,
// so that the minutes read come back.
std::string SecondsToMinutesLine(int32_t seconds) {
  if (seconds % kSecondsPerMinute == 0) return NumberText(seconds / kSecondsPerMinute);
  char text[64];
  const double minutes = static_cast<double>(seconds) / kSecondsPerMinute;
  const auto written = std::to_chars(text, text + sizeof text, minutes, std::chars_format::fixed);
  return std::string(text, written.ptr);
}

// The logon time as hours and minutes without leading zeros (9:05 gives "9:5").
std::string HoursMinutesText(int32_t secondsAfterMidnight) {
  const int32_t hours = secondsAfterMidnight / 3600;
  const int32_t minutes = secondsAfterMidnight % 3600 / 60;
  return NumberText(hours) + ":" + NumberText(minutes);
}

bool IsTrueText(const std::string& text) {
  return UpperCase(text) == "TRUE";
}

void SetDefaults(Door& door) {
  CallerInfo& caller = door.caller;
  caller.DropFileType = static_cast<int16_t>(DropFileKind::kSfDoorsDat);
  caller.LocalDisplay = -1;
  caller.LastCallDate = TodayShortDate(door.platform.clock);
  SetLogonTimeToNow(caller, door.platform.clock);
  caller.TimesOn = 1;
}

// Lines 1 to 10: who the caller is, the connection and the terminal.
void ApplyCallerLines(CallerInfo& caller, const std::vector<std::string>& line) {
  caller.UserRecord = TextToInt16(line[0]);
  caller.FullName = line[1];
  caller.Password = line[2];
  caller.FirstName = line[3];
  caller.BaudRate = TextToNumber(line[4]) == 0 ? std::string("LOCAL") : line[4];
  caller.ComPort = TextToInt16(line[5]);
  caller.TimeLeft = TextToInt16(line[6]);
  caller.SfDoorsLine8 = TextToInt32(line[7]);
  caller.SfDoorsLine9 = line[8];
  caller.SfDoorsLine10 = line[9];
  if (IsTrueText(line[9])) {
    caller.AnsiTerminal = -1;
    caller.AnsiColor = -1;
  }
}

// Lines 11 to 23: account, logon time and the lines carried for the write-back.
void ApplyAccountLines(CallerInfo& caller, const std::vector<std::string>& line) {
  caller.SecurityLevel = TextToInt32(line[10]);
  caller.Uploads = TextToInt32(line[11]);
  caller.Downloads = TextToInt32(line[12]);
  caller.TimeAllowed = TextToInt16(line[13]);
  caller.LogonSeconds = TextToInt32(line[14]);
  caller.LogonTime = HoursMinutesText(caller.LogonSeconds);
  caller.SfDoorsLine16 = MinutesLineToSeconds(line[15]);
  caller.SfDoorsLine17 = line[16];
  caller.SfDoorsLine18 = line[17];
  caller.SfDoorsLine19 = line[18];
  caller.SfDoorsLine20 = line[19];
  if (IsTrueText(line[20])) caller.ErrorCorrecting = 1;
  caller.SfDoorsLine22 = line[21];
  caller.SfDoorsLine23 = line[22];
}

// Lines 24 to 33: node, transfer statistics, telephone, city and the FOSSIL line.
void ApplyStatisticsLines(CallerInfo& caller, const std::vector<std::string>& line) {
  caller.NodeNumber = TextToInt16(line[23]);
  caller.SfDoorsLine25 = TextToInt32(line[24]);
  caller.FilesToday = TextToInt32(line[25]);
  caller.DailyDownloadMaxK = TextToInt32(line[26]);
  caller.DailyDownloadK = TextToInt32(line[27]);
  caller.UploadK = TextToInt32(line[28]);
  caller.DownloadK = TextToInt32(line[29]);
  caller.HomePhone = line[30];
  caller.City = line[31];
  if (!line[32].empty()) caller.FossilText = line[32];
}

}  // namespace

void ReadSfDoors(Door& door, const std::string& path) {
  SetDefaults(door);
  RequireDropFile(door, path, kSfDoorsLocation);
  const std::vector<std::string> lines = ReadTextLines(path, kSfDoorsLines, true);
  ApplyCallerLines(door.caller, lines);
  ApplyAccountLines(door.caller, lines);
  ApplyStatisticsLines(door.caller, lines);
}

void WriteSfdoorsDat(Door& door) {
  const CallerInfo& caller = door.caller;
  std::vector<std::string> lines = {
      NumberText(caller.UserRecord),
      caller.FullName,
      caller.Password,
      caller.FirstName,
      caller.BaudRate == "LOCAL" ? std::string("0") : caller.BaudRate,
      NumberText(caller.ComPort),
      NumberText(door.state.MinutesLeft),
      NumberText(caller.SfDoorsLine8),
      caller.SfDoorsLine9,
      caller.SfDoorsLine10,
      NumberText(caller.SecurityLevel),
      NumberText(caller.Uploads),
      NumberText(caller.Downloads),
      NumberText(caller.TimeAllowed),
      NumberText(caller.LogonSeconds),
      SecondsToMinutesLine(caller.SfDoorsLine16),
      caller.SfDoorsLine17,
      caller.SfDoorsLine18,
      caller.SfDoorsLine19,
      caller.SfDoorsLine20,
      caller.ErrorCorrecting == 1 ? "TRUE" : "FALSE",
      caller.SfDoorsLine22,
      caller.SfDoorsLine23,
      NumberText(caller.NodeNumber),
      NumberText(caller.SfDoorsLine25),
      NumberText(caller.FilesToday),
      NumberText(caller.DailyDownloadMaxK),
      NumberText(caller.DailyDownloadK),
      NumberText(caller.UploadK),
      NumberText(caller.DownloadK),
      caller.HomePhone,
      caller.City,
  };
  if (!caller.FossilText.empty()) lines.push_back(caller.FossilText);
  WriteTextLines(caller.DropFilePath, lines);
}

}  // namespace quorax
