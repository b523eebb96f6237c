#include "dropfile/doorsys.h"

#include <array>

#include "dropfile/conversions.h"
#include "dropfile/line_rules.h"
#include "dropfile/reader_steps.h"
#include "dropfile/text_file.h"

namespace quorax {

namespace {

constexpr std::size_t kDoorSysLines = 52;
constexpr std::size_t kLinesWithoutMainPath = 32;
constexpr std::size_t kLinesWithoutGenPath = 33;

// Some BBSes write LOCAL instead of a port name for a call at the console.
void ReadPortName(Door& door, const FieldRef&, const std::string& line) {
  door.caller.ComPortText = UpperCase(line) == "LOCAL" ? "COM0:" : line;
}

void ReadSpeed(Door& door, const FieldRef&, const std::string& line) {
  door.caller.RawBaudRate = line;
  door.caller.BaudRate = line;
}

// MM/DD/YY (or MM/DD/YYYY) becomes MM-DD-YY.
void ReadLastCallDate(Door& door, const FieldRef&, const std::string& line) {
  const std::string_view date(line);
  const std::string_view month = date.substr(0, 2);
  const std::string_view day = date.size() > 3 ? date.substr(3, 2) : std::string_view();
  const std::string_view year = date.substr(date.size() < 2 ? 0 : date.size() - 2);
  door.caller.LastCallDate = std::string(month) + "-" + std::string(day) + "-" + std::string(year);
}

void ReadGraphicsMode(Door& door, const FieldRef&, const std::string& line) {
  door.caller.GraphicsMode = UpperCase(line);
  const bool colour = door.caller.GraphicsMode == "GR" || door.caller.GraphicsMode == "RIP";
  door.caller.AnsiColor = colour ? -1 : 0;
}

void ReadLogonTime(Door& door, const FieldRef&, const std::string& line) {
  SetLogonTime(door.caller, line);
}

std::string WriteConference(const Door& door, const FieldRef&) {
  return TrimLeft(door.caller.Conference);
}

using C = CallerInfo;

const std::array<LineRule, kDoorSysLines> kDoorSysRules{{
    {&C::ComPortText, ReadPortName},                 // 1
    {&C::RawBaudRate, ReadSpeed},                    // 2
    {&C::DataBits},                                  // 3
    {&C::NodeNumber},                                // 4
    {&C::PortRate},                                  // 5
    {&C::LocalDisplay, ReadYesFlag, WriteYesFlag},   // 6
    {&C::PrinterOn, ReadYesFlag, WriteYesFlag},      // 7
    {&C::PageBell, ReadYesFlag, WriteYesFlag},       // 8
    {&C::CallerAlarm, ReadYesFlag, WriteYesFlag},    // 9
    {&C::FullName},                                  // 10
    {&C::City},                                      // 11
    {&C::HomePhone},                                 // 12
    {&C::DataPhone},                                 // 13
    {&C::Password},                                  // 14
    {&C::SecurityLevel},                             // 15
    {&C::TimesOn},                                   // 16
    {&C::LastCallDate, ReadLastCallDate},            // 17
    {&C::SecondsLeftText},                           // 18
    {&C::TimeLeft, StoreField, WriteMinutesLeft},    // 19
    {&C::GraphicsMode, ReadGraphicsMode},            // 20
    {&C::PageLength},                                // 21
    {&C::ExpertMode},                                // 22
    {&C::Conferences},                               // 23
    {&C::Conference, StoreField, WriteConference},   // 24
    {&C::ExpirationDate},                            // 25
    {&C::UserRecord},                                // 26
    {&C::Protocol},                                  // 27
    {&C::Uploads},                                   // 28
    {&C::Downloads},                                 // 29
    {&C::DailyDownloadK},                            // 30
    {&C::DailyDownloadMaxK},                         // 31
    {&C::BirthDate},                                 // 32
    {&C::MainPath},                                  // 33
    {&C::GenPath},                                   // 34
    {&C::BbsSysopName},                              // 35
    {&C::Alias},                                     // 36
    {&C::EventTime},                                 // 37
    {&C::ErrorCorrecting, ReadYesOne, WriteYesOne},  // 38
    {&C::AnsiNgText},                                // 39
    {&C::NetworkText},                               // 40
    {&C::DefaultColor},                              // 41
    {&C::TimeCredits},                               // 42
    {&C::LastScanDate},                              // 43
    {&C::LogonTime, ReadLogonTime},                  // 44
    {&C::LastCallTime},                              // 45
    {&C::MaxDailyFiles},                             // 46
    {&C::FilesToday},                                // 47
    {&C::UploadK},                                   // 48
    {&C::DownloadK},                                 // 49
    {&C::Comment},                                   // 50
    {&C::DoorsOpened},                               // 51
    {&C::MessagesLeft},                              // 52
}};

std::size_t WrittenLineCount(const CallerInfo& caller) {
  if (caller.MainPath.empty()) return kLinesWithoutMainPath;
  if (caller.GenPath.empty()) return kLinesWithoutGenPath;
  return kDoorSysLines;
}

}  // namespace

void ReadDoorSys(Door& door, const std::string& path) {
  CallerInfo& caller = door.caller;
  const std::vector<std::string> lines =
      ReadTextDropFile(door, path, {DropFileKind::kDoorSys, kDoorSysLocation, kDoorSysRules}, 2);
  // The port rule comes after the speed line, so that a local port overrides its speed.
  ApplyPortText(caller, caller.ComPortText);
  ReadLineRules(door, kDoorSysRules, lines, 3, kDoorSysLines);
  if (caller.LogonTime.empty()) SetLogonTimeToNow(caller, door.platform.clock);
}

void WriteDoorSys(Door& door) {
  std::vector<std::string> lines = WriteLineRules(door, kDoorSysRules);
  lines.resize(WrittenLineCount(door.caller));
  WriteTextLines(door.caller.DropFilePath, lines);
}

}  // namespace quorax
