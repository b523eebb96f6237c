#include "dropfile/callinfo.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "dropfile/conversions.h"
#include "dropfile/line_rules.h"
#include "dropfile/reader_steps.h"
#include "dropfile/text_file.h"

namespace quorax {

namespace {

constexpr std::size_t kCallInfoLines = 36;
// Later versions of the format added lines 31 to 36, which count only when not empty.
constexpr std::size_t kLastFixedLine = 30;

struct SpeedCode {
  std::string_view code;
  std::string_view speed;
};

// Line 2 holds a code for the connect speed; code 5 is a call at the console.
constexpr std::array<SpeedCode, 6> kSpeedCodes{{
    {"0", "2400"},
    {"1", "300"},
    {"2", "1200"},
    {"3", "9600"},
    {"4", "19200"},
    {"5", "LOCAL"},
}};

// A code outside the table is taken as the speed itself.
void ReadSpeedCode(Door& door, const FieldRef&, const std::string& line) {
  const auto known = std::ranges::find(kSpeedCodes, line, &SpeedCode::code);
  if (known == kSpeedCodes.end()) {
    door.caller.BaudRate = line;
    return;
  }
  door.caller.BaudRate = known->speed;
  if (door.caller.BaudRate == "LOCAL") door.caller.LocalMode = 1;
}

std::string WriteSpeedCode(const Door& door, const FieldRef&) {
  const auto known = std::ranges::find(kSpeedCodes, door.caller.BaudRate, &SpeedCode::speed);
  return known == kSpeedCodes.end() ? door.caller.BaudRate : std::string(known->code);
}

void ReadGraphicsLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.GraphicsMode = line;
  door.caller.AnsiColor = line == "COLOR" ? -1 : 0;
}

// The date of the previous call leads the line as MM/DD/YY.
void ReadLastCallLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.CallInfoLine18 = line;
  std::string date = line.substr(0, 8);
  std::ranges::replace(date, '/', '-');
  door.caller.LastCallDate = date;
}

void ReadLocalLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.CallInfoLine28 = line;
  if (UpperCase(line) == "LOCAL") {
    door.caller.BaudRate = "LOCAL";
    door.caller.LocalMode = 1;
  }
}

void ReadPortLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.ComPortText = line;
  ApplyPortText(door.caller, line);
}

void ReadModemLine(Door& door, const FieldRef& field, const std::string& line) {
  if (line.empty()) return;
  StoreField(door, field, line);
  if (line.find("MNP") != std::string::npos) door.caller.ErrorCorrecting = -1;
}

void ReadNodeLine(Door& door, const FieldRef&, const std::string& line) {
  if (line.empty()) return;
  door.caller.NodeNumber = std::max<int16_t>(TextToInt16(line), 1);
}

using C = CallerInfo;

const std::array<LineRule, kCallInfoLines> kCallInfoRules{{
    {&C::FullName},                                 // 1
    {&C::BaudRate, ReadSpeedCode, WriteSpeedCode},  // 2
    {&C::City},                                     // 3
    {&C::SecurityLevel},                            // 4
    {&C::TimeLeft, StoreField, WriteMinutesLeft},   // 5
    {&C::GraphicsMode, ReadGraphicsLine},           // 6
    {&C::Password},                                 // 7
    {&C::UserRecord},                               // 8
    {&C::MinutesOnline},                            // 9
    {&C::CallInfoLine10},                           // 10
    {&C::CallInfoLine11, ReadLineWithLogonTime},    // 11
    {&C::Conferences},                              // 12
    {&C::FilesToday},                               // 13
    {&C::DailyDownloadMaxK},                        // 14
    {&C::DailyDownloadK},                           // 15
    {&C::CallInfoLine16},                           // 16
    {&C::HomePhone},                                // 17
    {&C::CallInfoLine18, ReadLastCallLine},         // 18
    {&C::ExpertMode},                               // 19
    {&C::Protocol},                                 // 20
    {&C::LastScanDate},                             // 21
    {&C::TimesOn},                                  // 22
    {&C::PageLength},                               // 23
    {&C::CallInfoLine24},                           // 24
    {&C::Uploads},                                  // 25
    {&C::Downloads},                                // 26
    {&C::CallInfoLine27},                           // 27
    {&C::CallInfoLine28, ReadLocalLine},            // 28
    {&C::ComPortText, ReadPortLine},                // 29
    {&C::BirthDate},                                // 30
    {&C::PortRate, StoreIfPresent},                 // 31
    {&C::CallInfoLine32, StoreIfPresent},           // 32
    {&C::CallInfoLine33, ReadModemLine},            // 33
    {&C::CallInfoLine34, StoreIfPresent},           // 34
    {&C::NodeNumber, ReadNodeLine},                 // 35
    {&C::CallInfoLine36, StoreIfPresent},           // 36
}};

}  // namespace

void ReadCallInfo(Door& door, const std::string& path) {
  CallerInfo& caller = door.caller;
  const std::vector<std::string> lines = ReadTextDropFile(
      door, path, {DropFileKind::kCallInfoBbs, kCallInfoLocation, kCallInfoRules}, kLastFixedLine);
  caller.NodeNumber = 1;
  ReadLineRules(door, kCallInfoRules, lines, kLastFixedLine + 1, kCallInfoLines);
  caller.LocalDisplay = -1;
}

void WriteCallinfoBbs(Door& door) {
  WriteTextLines(door.caller.DropFilePath, WriteLineRules(door, kCallInfoRules));
}

}  // namespace quorax
