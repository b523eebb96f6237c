#include "dropfile/door32.h"

#include <array>

#include "dropfile/conversions.h"
#include "dropfile/line_rules.h"
#include "dropfile/reader_steps.h"
#include "dropfile/text_file.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

constexpr std::size_t kDoor32Lines = 11;

// Emulation 0 is plain ASCII; 1 ANSI, 2 Avatar, 3 RIP and 4 maximum graphics all show ANSI
// colour.
void ReadEmulation(Door& door, const FieldRef&, const std::string& line) {
  door.caller.GraphicsMode = line;
  const int16_t ansi = TextToInt16(line) >= 1 ? -1 : 0;
  door.caller.AnsiTerminal = ansi;
  door.caller.AnsiColor = ansi;
}

using C = CallerInfo;

const std::array<LineRule, kDoor32Lines> kDoor32Rules{{
    {&C::Door32CommType},               // 1 comm type: 0 local, 1 serial, 2 telnet
    {&C::Door32Handle},                 // 2 the descriptor of the caller's line
    {&C::BaudRate},                     // 3
    {&C::DropBbsName},                  // 4 the BBS's name and version
    {&C::UserRecord},                   // 5
    {&C::FullName},                     // 6 the real name
    {&C::Alias},                        // 7 the handle
    {&C::SecurityLevel},                // 8
    {&C::TimeLeft},                     // 9 minutes left
    {&C::GraphicsMode, ReadEmulation},  // 10
    {&C::NodeNumber},                   // 11
}};

// Every line is needed: a file that ends before line 11 was cut short.
std::vector<std::string> ReadDoor32Lines(const std::string& path, std::size_t count) {
  std::vector<std::string> lines = ReadPresentTextLines(path, count);
  if (lines.size() < count) throw Failure{failure_code::kInputPastEnd, 0};
  for (std::string& line : lines) line = Trim(line);
  return lines;
}

// A call at the BBS's console has no line, whatever speed line 3 gives.
void ApplyCommType(CallerInfo& caller) {
  if (caller.Door32CommType != kDoor32LocalCommType) return;
  caller.BaudRate = "LOCAL";
  caller.LocalMode = 1;
}

// What DOOR32.SYS does not carry.
void SetDoor32Defaults(Door& door) {
  CallerInfo& caller = door.caller;
  caller.PortRate = caller.BaudRate;
  SetCallDefaults(caller, door.platform.clock);
}

}  // namespace

void ReadDoor32Sys(Door& door, const std::string& path) {
  CallerInfo& caller = door.caller;
  ReadTextDropFile(door, path,
                   {DropFileKind::kDoor32Sys, kDoor32Location, kDoor32Rules, ReadDoor32Lines},
                   kDoor32Lines);
  ApplyCommType(caller);
  SetDoor32Defaults(door);
}

}  // namespace quorax
