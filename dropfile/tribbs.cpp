#include "dropfile/tribbs.h"

#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/conversions.h"
#include "dropfile/getsys.h"
#include "dropfile/text_file.h"

namespace quorax {

namespace {

constexpr int16_t kTriBbsLocation = 73;
constexpr std::size_t kTriBbsLines = 18;

// TRIBBS.SYS writes a local call's speeds as "0".
constexpr const char* kLocalSpeed = "0";

std::string SpeedLine(const std::string& rate) {
  return rate == "LOCAL" ? std::string(kLocalSpeed) : rate;
}

std::string YesNo(bool yes) {
  return yes ? "Y" : "N";
}

// Line 2 is the full name as written, trailing blanks included; its first word, when it has
// more than one, is the first name.
void ApplyName(CallerInfo& caller, const std::string& line) {
  caller.FullName = line;
  if (const std::size_t blank = line.find(' '); blank != std::string::npos) {
    caller.FirstName = line.substr(0, blank);
  }
}

// Lines 1 to 10: who the caller is and what the BBS allows them. The lines keep their blanks;
// only the flag lines are trimmed.
void ApplyCallerLines(CallerInfo& caller, const std::vector<std::string>& line) {
  caller.UserRecord = TextToInt16(line[0]);
  ApplyName(caller, line[1]);
  caller.Password = line[2];
  caller.SecurityLevel = TextToInt32(line[3]);
  caller.ExpertMode = Trim(line[4]);
  caller.AnsiTerminal = YesFlag(line[5], "Y");
  caller.TimeLeft = TextToInt16(line[6]);
  caller.HomePhone = line[7];
  caller.City = line[8];
  caller.BirthDate = line[9];
}

// Lines 11 to 17: node, port, speeds and the BBS. Only an exact "0" is a local speed.
void ApplyConnectionLines(CallerInfo& caller, const std::vector<std::string>& line) {
  caller.NodeNumber = TextToInt16(line[10]);
  caller.ComPort = TextToInt16(line[11]);
  caller.BaudRate = line[12] == kLocalSpeed ? std::string("LOCAL") : line[12];
  caller.PortRate = line[13] == kLocalSpeed ? caller.BaudRate : line[13];
  caller.TriBbsLine15 = line[14];
  caller.ErrorCorrecting = YesFlag(line[15], "Y");
  caller.DropBbsName = line[16];
}

// Line 18 names the sysop; a name of one word leaves the configured first and last names.
void ApplySysopName(DoorState& state, const std::string& line) {
  state.SysopName = Trim(line);
  if (const std::size_t blank = state.SysopName.find(' '); blank != std::string::npos) {
    state.SysopFirstName = state.SysopName.substr(0, blank);
    state.SysopLastName = state.SysopName.substr(blank + 1);
  }
}

void SetDefaults(Door& door) {
  CallerInfo& caller = door.caller;
  caller.LocalDisplay = -1;
  SetLogonTimeToNow(caller, door.platform.clock);
  caller.TimesOn = 1;
  caller.LastCallDate = "01-01-80";
}

}  // namespace

void ReadTriBbs(Door& door, const std::string& path) {
  door.caller.DropFileType = static_cast<int16_t>(DropFileKind::kTriBbsSys);
  RequireDropFile(door, path, kTriBbsLocation);
  const std::vector<std::string> lines = ReadTextLines(path, kTriBbsLines, false);
  ApplyCallerLines(door.caller, lines);
  ApplyConnectionLines(door.caller, lines);
  ApplySysopName(door.state, lines[17]);
  SetDefaults(door);
}

void WriteTribbsSys(Door& door) {
  const CallerInfo& caller = door.caller;
  const std::vector<std::string> lines = {
      NumberText(caller.UserRecord),
      caller.FullName,
      caller.Password,
      NumberText(caller.SecurityLevel),
      caller.ExpertMode,
      YesNo(caller.AnsiTerminal == -1),
      NumberText(door.state.MinutesLeft),
      caller.HomePhone,
      caller.City,
      caller.BirthDate,
      NumberText(caller.NodeNumber),
      NumberText(caller.ComPort),
      SpeedLine(caller.BaudRate),
      SpeedLine(caller.PortRate),
      caller.TriBbsLine15,
      YesNo(caller.ErrorCorrecting == -1),
      caller.DropBbsName,
      door.state.SysopName,
  };
  WriteTextLines(caller.DropFilePath, lines);
}

}  // namespace quorax
