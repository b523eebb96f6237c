// Whose keys the local keyboard gives: the sysop's in a local run, beside a remote call and on
// an attached console; only the caller's own input on the door's terminal of a call that the
// drop file alone marks as local, which a host may have put on the caller's pseudo-terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/caller_line.h"
#include "door/line_input.h"
#include "door/wicker.h"
#include "terminal/key_codes.h"
#include "tests/door/bbs_call.h"
#include "tests/door/drop_file_lines.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using namespace scan_code;
using testing::BbsCall;
using testing::CallInfoLines;
using testing::CrLfText;
using testing::Door32SysLines;
using testing::DoorSysLines;
using testing::DoorSysOnPort;
using testing::DorInfoLines;
using testing::ExitCodeOf;
using testing::ExtendedKey;
using testing::ScriptedKeys;

// A drop file that marks the call as local, in one of the ways BBSes write it.
struct LocalMarkCase {
  const char* name;
  std::string dropFile;
  std::vector<std::string> lines;
};

void PrintTo(const LocalMarkCase& c, std::ostream* out) {
  *out << c.name;
}

// A call the BBS starts with that drop file, without the word LOCAL.
struct LocalMarkCall : BbsCall {
  explicit LocalMarkCall(const LocalMarkCase& mark) {
    directory.Write(mark.dropFile, CrLfText(mark.lines));
    WriteConfiguration(mark.dropFile);
  }
};

// Every key of the sysop's set, one a second from 1s, then a line typed on the same keyboard.
void PressTheSysopsKeysThenType(ScriptedKeys& keys, const std::string& line) {
  const uint8_t sysopKeys[] = {kF5,    kF8, kAltX, kAltN, kUp, kDown, kLeft,
                               kRight, kF3, kF4,   kF7,   kF9, kHome, kF10};
  std::chrono::milliseconds at = 1s;
  for (const uint8_t scanCode : sysopKeys) {
    keys.Press(at, ExtendedKey(scanCode));
    at += 1s;
  }
  for (const char typed : line) keys.Press(at, std::string(1, typed));
}

const InputOptions kEntry{.maxLength = 10, .echoColor = 14, .prompt = "Alias: ", .echo = 1};

class DropFileLocalCall : public ::testing::TestWithParam<LocalMarkCase> {};

TEST_P(DropFileLocalCall, TheDoorsTerminalGivesTheCallersKeysOnly) {
  LocalMarkCall call(GetParam());
  OpenDoor(call.door);
  ASSERT_EQ(call.door.caller.LocalMode, 1);
  EXPECT_TRUE(call.door.LocalKeysAreCallers);
  const CallerInfo before = call.door.caller;
  PressTheSysopsKeysThenType(call.keys, "js\r");

  GetInput(call.door, kEntry);

  EXPECT_EQ(call.door.state.InputLine, "js");
  EXPECT_TRUE(call.dos.shellCommands.empty());
  EXPECT_EQ(call.door.state.TimeAdjust, 0);
  EXPECT_EQ(call.door.state.ChatActive, 0);
  EXPECT_EQ(call.door.state.HelpLineShown, 0);
  const CallerInfo& after = call.door.caller;
  EXPECT_EQ(after.SecurityLevel, before.SecurityLevel);
  EXPECT_EQ(after.SysopFlag, before.SysopFlag);
  EXPECT_EQ(after.PrinterOn, before.PrinterOn);
  EXPECT_EQ(after.PageBell, before.PageBell);
  EXPECT_EQ(after.CallerAlarm, before.CallerAlarm);
  EXPECT_EQ(after.LocalDisplay, before.LocalDisplay);
}

// With the word LOCAL the same keyboard is the sysop's: the shell runs, the time keys count
// and F8 ends the door.
TEST_P(DropFileLocalCall, WithTheWordLocalTheSameKeysAreTheSysops) {
  LocalMarkCall call(GetParam());
  call.dos.commandLine = "quorax.cfg LOCAL";
  OpenDoor(call.door);
  EXPECT_FALSE(call.door.LocalKeysAreCallers);
  call.keys.Press(1s, ExtendedKey(kF5));
  call.keys.Press(2s, "\r");  // back from the shell
  call.keys.Press(3s, ExtendedKey(kUp));
  call.keys.Press(4s, ExtendedKey(kUp));
  call.keys.Press(5s, ExtendedKey(kDown));
  call.keys.Press(6s, ExtendedKey(kF8));

  EXPECT_EQ(ExitCodeOf([&] { GetInput(call.door, kEntry); }), kExitDoorDone);

  EXPECT_EQ(call.dos.shellCommands, std::vector<std::string>{""});
  EXPECT_EQ(call.door.state.TimeAdjust, -5);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, DropFileLocalCall,
    ::testing::Values(LocalMarkCase{"DoorSysCom0", "DOOR.SYS", DoorSysOnPort("COM0:")},
                      LocalMarkCase{"DoorSysLocalPort", "DOOR.SYS", DoorSysOnPort("LOCAL")},
                      LocalMarkCase{"Door32ConsoleCommType", "DOOR32.SYS", Door32SysLines(0, 0)},
                      LocalMarkCase{"DorInfoCom0", "DORINFO1.DEF", DorInfoLines("COM0")},
                      LocalMarkCase{"CallInfoLocalSpeed", "CALLINFO.BBS", CallInfoLines("5")}),
    [](const auto& each) { return std::string(each.param.name); });

// Without a terminal of its own the view takes keys only from a console that attaches to it,
// the sysop's: there the keys act, also in a call the drop file marks as local.
TEST(DropFileLocalCall, AnAttachedConsolesKeysAreTheSysops) {
  BbsCall call({}, DoorSysOnPort("COM0:"));
  LocalConsole view;  // no terminal: the door offers it to a console
  Platform platform{call.line, view, call.clock, call.dos, call.log};
  Door door(platform);
  OpenDoor(door);
  EXPECT_FALSE(door.LocalKeysAreCallers);
  view.AttachTerminal(call.keys);  // the console attaches
  call.keys.Press(1s, ExtendedKey(kF5));
  call.keys.Press(2s, "\r");
  call.keys.Press(3s, ExtendedKey(kUp));
  call.keys.Press(4s, ExtendedKey(kF8));

  EXPECT_EQ(ExitCodeOf([&] { GetInput(door, kEntry); }), kExitDoorDone);

  EXPECT_EQ(call.dos.shellCommands, std::vector<std::string>{""});
  EXPECT_EQ(door.state.TimeAdjust, -5);
}

// Where the door may write its troubles at the end: never on a descriptor that may be the
// caller's line, the door's terminal of a call marked local only by the drop file among them.
struct LineDescriptorsCase {
  const char* name;
  std::string dropFile;
  std::vector<std::string> lines;
  std::string commandLine;
  std::vector<int> descriptors;
};

void PrintTo(const LineDescriptorsCase& c, std::ostream* out) {
  *out << c.name;
}

class CallerLineDescriptorsOf : public ::testing::TestWithParam<LineDescriptorsCase> {};

TEST_P(CallerLineDescriptorsOf, NameEveryDescriptorThatMayBeTheCallers) {
  const LineDescriptorsCase& c = GetParam();
  BbsCall call;
  call.directory.Write(c.dropFile, CrLfText(c.lines));
  call.WriteConfiguration(c.dropFile);
  call.dos.commandLine = c.commandLine;
  OpenDoor(call.door);
  EXPECT_EQ(CallerLineDescriptors(call.door), c.descriptors);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallerLineDescriptorsOf,
    ::testing::Values(
        LineDescriptorsCase{"SerialCall", "DOOR.SYS", DoorSysLines(), "quorax.cfg", {}},
        LineDescriptorsCase{"LocalRun", "DOOR.SYS", DoorSysLines(), "quorax.cfg LOCAL", {}},
        LineDescriptorsCase{"DriverMode", "DOOR.SYS", DoorSysLines(), "quorax.cfg /FD", {0, 1}},
        LineDescriptorsCase{
            "DropFileLocal", "DOOR.SYS", DoorSysOnPort("COM0:"), "quorax.cfg", {0, 1}},
        LineDescriptorsCase{"Door32Socket", "DOOR32.SYS", Door32SysLines(2, 7), "quorax.cfg", {7}},
        LineDescriptorsCase{"Door32SocketOrStandardIo",
                            "DOOR32.SYS",
                            Door32SysLines(2, -1),
                            "quorax.cfg /FD",
                            {-1, 0, 1}},
        LineDescriptorsCase{
            "Door32AtTheConsole", "DOOR32.SYS", Door32SysLines(0, 0), "quorax.cfg", {0, 1}}),
    [](const auto& each) { return std::string(each.param.name); });

TEST(RemoteCall, TheLocalKeyboardBesideItIsTheSysops) {
  BbsCall call;
  OpenDoor(call.door);
  EXPECT_EQ(call.door.caller.LocalMode, 0);
  EXPECT_FALSE(call.door.LocalKeysAreCallers);
}

}  // namespace
}  // namespace quorax
