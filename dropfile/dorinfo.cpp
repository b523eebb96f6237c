#include "dropfile/dorinfo.h"

#include <array>

#include "dropfile/conversions.h"
#include "dropfile/line_rules.h"
#include "dropfile/reader_steps.h"
#include "dropfile/text_file.h"

namespace quorax {

namespace {

constexpr std::size_t kDorInfoLines = 13;
constexpr std::size_t kSpeedLine = 5;
constexpr std::size_t kFileNameLength = 12;     // "DORINFOx.DEF"
constexpr std::size_t kNodeCharacterIndex = 7;  // the x, after "DORINFO"

// The speed line may go on with further settings after a blank ("2400 BAUD,N,8,1").
void ReadSpeedLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.BaudLine = line;
  if (const std::size_t blank = line.find(' '); blank != std::string::npos) {
    door.caller.BaudRate = line.substr(0, blank);
  }
}

// Graphics "0" is a plain-text caller; anything else gets colour.
void ReadGraphicsLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.GraphicsMode = line;
  door.caller.AnsiColor = line == "0" ? 0 : -1;
}

std::string WritePortLine(const Door& door, const FieldRef&) {
  return door.caller.LocalMode == 1 ? "COM0" : door.caller.ComPortText;
}

// Numbers in these lines keep a blank where a minus sign would go.
std::string SignPlaceText(int32_t value) {
  return value < 0 ? NumberText(value) : " " + NumberText(value);
}

std::string WriteSecurityLevel(const Door& door, const FieldRef&) {
  return SignPlaceText(door.caller.SecurityLevel);
}

std::string WriteSignPlaceMinutesLeft(const Door& door, const FieldRef&) {
  return SignPlaceText(door.state.MinutesLeft);
}

using C = CallerInfo;

const std::array<LineRule, kDorInfoLines> kDorInfoRules{{
    {&C::DropBbsName, StoreField, WriteTrimmed},            // 1
    {&C::BbsSysopFirst},                                    // 2
    {&C::BbsSysopLast},                                     // 3
    {&C::ComPortText, StoreField, WritePortLine},           // 4
    {&C::BaudLine, ReadSpeedLine},                          // 5
    {&C::NetworkText},                                      // 6
    {&C::FirstName},                                        // 7
    {&C::LastName},                                         // 8
    {&C::City},                                             // 9
    {&C::GraphicsMode, ReadGraphicsLine},                   // 10
    {&C::SecurityLevel, StoreField, WriteSecurityLevel},    // 11
    {&C::TimeLeft, StoreField, WriteSignPlaceMinutesLeft},  // 12
    {&C::FossilText},                                       // 13
}};

// A port from 1 to 15 is a remote call; any other selects local mode.
void ApplyDorInfoPort(CallerInfo& caller) {
  ApplyPortText(caller, caller.ComPortText);
  if (caller.ComPort != 0) caller.LocalMode = 0;
}

// The node is the character after "DORINFO" in the file's name; none, or not a digit, is 1.
int16_t NodeFromFileName(const std::string& path) {
  const std::size_t nameStart = path.size() > kFileNameLength ? path.size() - kFileNameLength : 0;
  const std::size_t at = nameStart + kNodeCharacterIndex;
  const int16_t node = at < path.size() ? TextToInt16(path.substr(at, 1)) : 0;
  return node < 1 ? 1 : node;
}

// What DORINFOx.DEF does not carry.
void SetDorInfoDefaults(Door& door, const std::string& path) {
  CallerInfo& caller = door.caller;
  caller.NodeNumber = NodeFromFileName(path);
  caller.PortRate = caller.BaudRate;
  SetCallDefaults(caller, door.platform.clock);
}

}  // namespace

void ReadDorInfo(Door& door, const std::string& path) {
  CallerInfo& caller = door.caller;
  const std::vector<std::string> lines = ReadTextDropFile(
      door, path, {DropFileKind::kDorInfoDef, kDorInfoLocation, kDorInfoRules}, kSpeedLine);
  ApplyDorInfoPort(caller);
  ReadLineRules(door, kDorInfoRules, lines, kSpeedLine + 1, kDorInfoLines);
  caller.FullName = caller.FirstName + " " + caller.LastName;
  SetDorInfoDefaults(door, path);
}

void WriteDorinfoDef(Door& door) {
  std::vector<std::string> lines = WriteLineRules(door, kDorInfoRules);
  if (door.caller.FossilText.empty()) lines.pop_back();
  WriteTextLines(door.caller.DropFilePath, lines);
}

}  // namespace quorax
