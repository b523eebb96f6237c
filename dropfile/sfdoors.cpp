#include "dropfile/sfdoors.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/conversions.h"
#include "dropfile/line_rules.h"
#include "dropfile/reader_steps.h"
#include "dropfile/text_file.h"

namespace quorax {

namespace {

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

// A speed whose number is 0 (an empty line too) is a call at the console; it goes back as 0.
void ReadSpeedLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.BaudRate = TextToNumber(line) == 0 ? std::string("LOCAL") : line;
}

std::string WriteSpeedLine(const Door& door, const FieldRef&) {
  return door.caller.BaudRate == "LOCAL" ? std::string("0") : door.caller.BaudRate;
}

// "TRUE" in any case is an ANSI terminal with colour; other text changes neither.
void ReadAnsiLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.SfDoorsLine10 = line;
  if (IsTrueText(line)) {
    door.caller.AnsiTerminal = -1;
    door.caller.AnsiColor = -1;
  }
}

// Seconds after midnight at logon; LogonTime is rebuilt from them, LogonMinute keeps the
// reader's current time.
void ReadLogonSeconds(Door& door, const FieldRef&, const std::string& line) {
  door.caller.LogonSeconds = TextToInt32(line);
  door.caller.LogonTime = HoursMinutesText(door.caller.LogonSeconds);
}

void ReadMinutesLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.SfDoorsLine16 = MinutesLineToSeconds(line);
}

std::string WriteMinutesLine(const Door& door, const FieldRef&) {
  return SecondsToMinutesLine(door.caller.SfDoorsLine16);
}

// "TRUE" in any case is an error-correcting connection; other text leaves the flag.
void ReadErrorCorrectingLine(Door& door, const FieldRef&, const std::string& line) {
  if (IsTrueText(line)) door.caller.ErrorCorrecting = 1;
}

std::string WriteErrorCorrectingLine(const Door& door, const FieldRef&) {
  return door.caller.ErrorCorrecting == 1 ? "TRUE" : "FALSE";
}

using C = CallerInfo;

const std::array<LineRule, kSfDoorsLines> kSfDoorsRules{{
    {&C::UserRecord},                                                          // 1
    {&C::FullName},                                                            // 2
    {&C::Password},                                                            // 3
    {&C::FirstName},                                                           // 4
    {&C::BaudRate, ReadSpeedLine, WriteSpeedLine},                             // 5
    {&C::ComPort},                                                             // 6
    {&C::TimeLeft, StoreField, WriteMinutesLeft},                              // 7
    {&C::SfDoorsLine8},                                                        // 8
    {&C::SfDoorsLine9},                                                        // 9
    {&C::SfDoorsLine10, ReadAnsiLine},                                         // 10
    {&C::SecurityLevel},                                                       // 11
    {&C::Uploads},                                                             // 12
    {&C::Downloads},                                                           // 13
    {&C::TimeAllowed},                                                         // 14
    {&C::LogonSeconds, ReadLogonSeconds},                                      // 15
    {&C::SfDoorsLine16, ReadMinutesLine, WriteMinutesLine},                    // 16
    {&C::SfDoorsLine17},                                                       // 17
    {&C::SfDoorsLine18},                                                       // 18
    {&C::SfDoorsLine19},                                                       // 19
    {&C::SfDoorsLine20},                                                       // 20
    {&C::ErrorCorrecting, ReadErrorCorrectingLine, WriteErrorCorrectingLine},  // 21
    {&C::SfDoorsLine22},                                                       // 22
    {&C::SfDoorsLine23},                                                       // 23
    {&C::NodeNumber},                                                          // 24
    {&C::SfDoorsLine25},                                                       // 25
    {&C::FilesToday},                                                          // 26
    {&C::DailyDownloadMaxK},                                                   // 27
    {&C::DailyDownloadK},                                                      // 28
    {&C::UploadK},                                                             // 29
    {&C::DownloadK},                                                           // 30
    {&C::HomePhone},                                                           // 31
    {&C::City},                                                                // 32
    {&C::FossilText, StoreIfPresent},                                          // 33
}};

void SetDefaults(Door& door) {
  CallerInfo& caller = door.caller;
  caller.LocalDisplay = -1;
  caller.LastCallDate = TodayShortDate(door.platform.clock);
  SetLogonTimeToNow(caller, door.platform.clock);
  caller.TimesOn = 1;
}

}  // namespace

void ReadSfDoors(Door& door, const std::string& path) {
  SetDefaults(door);
  ReadTextDropFile(door, path, {DropFileKind::kSfDoorsDat, kSfDoorsLocation, kSfDoorsRules},
                   kSfDoorsLines);
}

void WriteSfdoorsDat(Door& door) {
  std::vector<std::string> lines = WriteLineRules(door, kSfDoorsRules);
  if (door.caller.FossilText.empty()) lines.pop_back();
  WriteTextLines(door.caller.DropFilePath, lines);
}

}  // namespace quorax
