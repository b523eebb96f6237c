#include "dropfile/gtuser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/conversions.h"
#include "dropfile/reader_steps.h"
#include "dropfile/text_file.h"
#include "platform/process/clock.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

constexpr std::size_t kSeparatorBlanks = 9;

using SeparatorPositions = std::array<std::size_t, kSeparatorBlanks>;
// Fields 1 to 8 of the line by their numbers, each between two separator blanks; field 0
// stands before the first and only its first character is used.
using GtUserFields = std::array<std::string, kSeparatorBlanks>;

// The file's single line, trimmed. A file with no line at all cannot be read: Failure 62.
std::string ReadTheLine(const std::string& path) {
  const std::vector<std::string> lines = ReadPresentTextLines(path, 1);
  if (lines.empty()) throw Failure{failure_code::kInputPastEnd, 0};
  return Trim(lines.front());
}

// The positions of the nine separator blanks, each the next blank after the one before; the
// seventh is looked for from the second character after the sixth on, so a blank right after
// the sixth belongs to field 6. Too few blanks: Failure 5.
SeparatorPositions SeparatorBlanks(const std::string& line) {
  SeparatorPositions blank{};
  for (std::size_t k = 0; k < blank.size(); ++k) {
    const std::size_t from = k == 0 ? 0 : blank[k - 1] + (k == 6 ? 2 : 1);
    blank[k] = line.find(' ', from);
    if (blank[k] == std::string::npos) throw Failure{failure_code::kIllegalFunctionCall, 0};
  }
  return blank;
}

// Field k runs from the k-th separator blank to the next one, trimmed.
GtUserFields SplitFields(const std::string& line) {
  const SeparatorPositions blank = SeparatorBlanks(line);
  GtUserFields field;
  for (std::size_t k = 1; k < blank.size(); ++k) {
    field[k] = Trim(line.substr(blank[k - 1], blank[k] - blank[k - 1]));
  }
  return field;
}

void ApplyName(CallerInfo& caller, const GtUserFields& field) {
  caller.FirstName = field[1];
  caller.LastName = field[2] == ";" ? std::string(" ") : field[2];
  caller.FullName = caller.FirstName + " " + caller.LastName;
}

// The speed field: "port,connect", or the connect speed alone; "LOCAL" anywhere in it is a
// local call.
void ApplySpeed(CallerInfo& caller, const std::string& speed) {
  if (const std::size_t comma = speed.find(','); comma != std::string::npos) {
    caller.PortRate = TrimLeft(speed.substr(0, comma));
    caller.BaudRate = TrimRight(speed.substr(comma + 1));
  } else {
    caller.BaudRate = speed;
  }
  if (speed.find("LOCAL") != std::string::npos) {
    caller.BaudRate = "LOCAL";
    caller.LocalMode = 1;
  }
}

// The smaller of the two time fields less the minutes since logon; a logon before midnight
// counts across it.
int16_t TimeLeftNow(const Door& door, const GtUserFields& field) {
  int32_t elapsed = int32_t{MinuteOfDay(door.platform.clock)} - door.caller.LogonMinute;
  if (elapsed < 0) elapsed += kMinutesPerDay;
  const double limit = std::min(TextToNumber(field[7]), TextToNumber(field[8]));
  return RoundToInt16(limit - elapsed);
}

}  // namespace

int32_t GtUserSecurityLevel(char first) {
  if (first >= 'a' && first <= 'z') return 123 - first;
  if (first >= 'A' && first <= 'Z') return 117 - first;
  if (first >= '0' && first <= '9') return 110 - first;
  return 63;
}

void ReadGtUser(Door& door, const std::string& path) {
  CallerInfo& caller = door.caller;
  caller.DropFileType = static_cast<int16_t>(DropFileKind::kGtUserBbs);
  RequireDropFile(door, path, kGtUserLocation);
  const std::string line = ReadTheLine(path);
  if (line.empty()) throw Failure{failure_code::kIllegalFunctionCall, 0};
  caller.SecurityLevel = GtUserSecurityLevel(line.front());
  const GtUserFields field = SplitFields(line);
  ApplyName(caller, field);
  ApplySpeed(caller, field[4]);
  if (field[5] == "ANSI") caller.AnsiColor = -1;
  caller.LastCallDate = field[6];
  SetLogonTime(caller, line.substr(line.size() < 5 ? 0 : line.size() - 5));
  caller.TimeLeft = TimeLeftNow(door, field);
  caller.LocalDisplay = -1;
}

}  // namespace quorax
