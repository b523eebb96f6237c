#include "dropfile/tribbs.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/conversions.h"
#include "dropfile/line_rules.h"
#include "dropfile/reader_steps.h"
#include "dropfile/text_file.h"

namespace quorax {

namespace {

constexpr std::size_t kTriBbsLines = 18;

// TRIBBS.SYS writes a local call's speeds as "0".
constexpr const char* kLocalSpeed = "0";

std::string WriteSpeedLine(const Door& door, const FieldRef& field) {
  const std::string rate = FieldText(door, field);
  return rate == "LOCAL" ? std::string(kLocalSpeed) : rate;
}

// Line 2 is the full name as written, trailing blanks included; its first word, when it has
// more than one, is the first name.
void ReadNameLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.FullName = line;
  if (const std::size_t blank = line.find(' '); blank != std::string::npos) {
    door.caller.FirstName = line.substr(0, blank);
  }
}

// Only an exact "0" is a local speed; a port speed of "0" is the connect speed.
void ReadConnectSpeedLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.BaudRate = line == kLocalSpeed ? std::string("LOCAL") : line;
}

void ReadPortSpeedLine(Door& door, const FieldRef&, const std::string& line) {
  door.caller.PortRate = line == kLocalSpeed ? door.caller.BaudRate : line;
}

// Line 18 names the sysop; a name of one word leaves the configured first and last names.
void ReadSysopLine(Door& door, const FieldRef&, const std::string& line) {
  DoorState& state = door.state;
  state.SysopName = Trim(line);
  if (const std::size_t blank = state.SysopName.find(' '); blank != std::string::npos) {
    state.SysopFirstName = state.SysopName.substr(0, blank);
    state.SysopLastName = state.SysopName.substr(blank + 1);
  }
}

using C = CallerInfo;

// The lines keep their blanks; only the flag lines and the expert-mode line are trimmed.
const std::array<LineRule, kTriBbsLines> kTriBbsRules{{
    {&C::UserRecord},                                      // 1
    {&C::FullName, ReadNameLine},                          // 2
    {&C::Password},                                        // 3
    {&C::SecurityLevel},                                   // 4
    {&C::ExpertMode, StoreTrimmed},                        // 5
    {&C::AnsiTerminal, ReadYesFlag, WriteYesFlag},         // 6
    {&C::TimeLeft, StoreField, WriteMinutesLeft},          // 7
    {&C::HomePhone},                                       // 8
    {&C::City},                                            // 9
    {&C::BirthDate},                                       // 10
    {&C::NodeNumber},                                      // 11
    {&C::ComPort},                                         // 12
    {&C::BaudRate, ReadConnectSpeedLine, WriteSpeedLine},  // 13
    {&C::PortRate, ReadPortSpeedLine, WriteSpeedLine},     // 14
    {&C::TriBbsLine15},                                    // 15
    {&C::ErrorCorrecting, ReadYesFlag, WriteYesFlag},      // 16
    {&C::DropBbsName},                                     // 17
    {&DoorState::SysopName, ReadSysopLine},                // 18
}};

}  // namespace

void ReadTriBbs(Door& door, const std::string& path) {
  ReadTextDropFile(door, path,
                   {DropFileKind::kTriBbsSys, kTriBbsLocation, kTriBbsRules, ReadUntrimmedLines},
                   kTriBbsLines);
  SetCallDefaults(door.caller, door.platform.clock);
}

void WriteTribbsSys(Door& door) {
  WriteTextLines(door.caller.DropFilePath, WriteLineRules(door, kTriBbsRules));
}

}  // namespace quorax
