#include "door/sysop_keys.h"

#include <gtest/gtest.h>

#include <limits>

#include "door/wicker.h"
#include "screen/display.h"
#include "terminal/key_codes.h"
#include "tests/door/sysop_call.h"
#include "tests/dropfile/pcboard_fixtures.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using namespace scan_code;
using testing::DoorSysLines;
using testing::ExitCodeOf;
using testing::kDoorSysMinutesLine;
using testing::RowPicture;
using testing::SysopCall;

// DOOR.SYS lines 7 to 9: printer, page bell, caller alarm.
constexpr std::size_t kDoorSysPrinterLine = 6;

std::vector<std::string> DoorSysWithMinutesLeft(const std::string& minutes) {
  std::vector<std::string> lines = DoorSysLines();
  lines[kDoorSysMinutesLine] = minutes;
  return lines;
}

TEST(SysopKeys, ThreeUpArrowsWithThirtyMinutesLeftShowFortyFive) {
  SysopCall call({}, DoorSysWithMinutesLeft("30"));
  EXPECT_EQ(call.MinutesLeftShown(), " 30");
  for (const auto at : {1s, 2s, 3s}) call.Press(at, kUp);
  call.line.Arrive(4s, "\r");
  call.Input();
  EXPECT_EQ(call.MinutesLeftShown(), " 45");
  EXPECT_EQ(call.door.state.TimeAdjust, -15);
}

TEST(SysopKeys, DownArrowsUntilNoTimeIsLeftMakeTheTimeMonitorEndTheDoor) {
  SysopCall call;
  for (int press = 1; press <= 9; ++press) call.Press(std::chrono::seconds(press), kDown);
  EXPECT_EQ(ExitCodeOf([&] { call.Input(); }), kExitDoorDone);
  // Eight presses leave 5 minutes; the ninth leaves none and the next pass ends the call.
  EXPECT_EQ(call.clock.Now(), 9s);
  EXPECT_EQ(call.TimesSent("Sorry, but your time has expired!"), 1u);
  EXPECT_EQ(call.TimesSent("Thank you for using"), 1u);
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "0");
}

TEST(SysopKeys, LeftAndRightArrowsChangeTheSecurityLevelOnTheStatusLine) {
  SysopCall call;
  call.Press(1s, kRight);
  call.Press(2s, kRight);
  call.Press(3s, kLeft);
  call.line.Arrive(4s, "\r");
  call.Input();
  EXPECT_EQ(call.door.caller.SecurityLevel, 111);
  EXPECT_EQ(call.LocalRows()[24].substr(14, 12), "Sec(0)=111  ");
}

struct BoundCase {
  const char* name;
  uint8_t scanCode;
  int16_t timeAdjust;
  int32_t securityLevel;
  int16_t expectedTimeAdjust;
  int32_t expectedSecurityLevel;
};

void PrintTo(const BoundCase& c, std::ostream* out) {
  *out << c.name;
}

class SysopKeyBoundsTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(SysopKeyBoundsTest, HoldTheFieldsAtTheEndsOfTheirRange) {
  const BoundCase& bound = GetParam();
  SysopCall call;
  call.door.state.TimeAdjust = bound.timeAdjust;
  call.door.caller.SecurityLevel = bound.securityLevel;
  EXPECT_EQ(HandleSysopKey(call.door, static_cast<int16_t>(bound.scanCode << 8)),
            SysopKeyEffect::kNone);
  EXPECT_EQ(call.door.state.TimeAdjust, bound.expectedTimeAdjust);
  EXPECT_EQ(call.door.caller.SecurityLevel, bound.expectedSecurityLevel);
}

constexpr int16_t kMinAdjust = std::numeric_limits<int16_t>::min();
constexpr int16_t kMaxAdjust = std::numeric_limits<int16_t>::max();
constexpr int32_t kMinLevel = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxLevel = std::numeric_limits<int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Table, SysopKeyBoundsTest,
    ::testing::Values(BoundCase{"UpNearTheBottom", kUp, kMinAdjust + 2, 0, kMinAdjust, 0},
                      BoundCase{"DownNearTheTop", kDown, kMaxAdjust - 2, 0, kMaxAdjust, 0},
                      BoundCase{"DownBelowZero", kDown, -3, 0, 2, 0},
                      BoundCase{"LeftAtTheBottom", kLeft, 0, kMinLevel, 0, kMinLevel},
                      BoundCase{"RightAtTheTop", kRight, 0, kMaxLevel, 0, kMaxLevel},
                      BoundCase{"LeftBelowZero", kLeft, 0, 0, 0, -1}),
    [](const auto& each) { return std::string(each.param.name); });

TEST(SysopKeys, HomeSwapsTheStatusLineForTheHelpLineAndBack) {
  SysopCall call;
  const std::string statusRow = call.LocalRows()[23];
  EXPECT_EQ(HandleSysopKey(call.door, 0x4700), SysopKeyEffect::kNone);
  EXPECT_EQ(call.door.state.HelpLineShown, 1);
  EXPECT_EQ(call.LocalRows()[24].substr(0, 17), "  F3=Print[N]  F4");
  EXPECT_EQ(HandleSysopKey(call.door, 0x4700), SysopKeyEffect::kNone);
  EXPECT_EQ(call.door.state.HelpLineShown, 0);
  EXPECT_EQ(call.LocalRows()[23], statusRow);
}

TEST(SysopKeys, TogglesShowOnTheHelpLineAtOnceAndGoBackWithTheDropFile) {
  SysopCall call;
  // DOOR.SYS gave printer off, page bell on, caller alarm on.
  const auto marks = [&] {
    const std::string row = call.LocalRows()[24];
    return std::string{row[11], row[23], row[46]};
  };
  HandleSysopKey(call.door, 0x3D00);
  EXPECT_EQ(marks(), "YYY");
  HandleSysopKey(call.door, 0x3E00);
  EXPECT_EQ(marks(), "YNY");
  HandleSysopKey(call.door, 0x4100);
  EXPECT_EQ(marks(), "YNN");
  EXPECT_EQ(call.door.state.HelpLineShown, 1);
  EXPECT_EQ(ExitCodeOf([&] { HandleSysopKey(call.door, 0x4200); }), kExitDoorDone);
  const std::vector<std::string> written = call.DoorSysNow();
  EXPECT_EQ(std::vector<std::string>(written.begin() + kDoorSysPrinterLine,
                                     written.begin() + kDoorSysPrinterLine + 3),
            (std::vector<std::string>{"Y", "N", "N"}));
}

TEST(SysopKeys, F8DropsTheCallerWithTheFarewellAndWritesTheDropFileBack) {
  SysopCall call;
  call.Press(1s, kUp);
  call.Press(2s, kF8);
  EXPECT_EQ(ExitCodeOf([&] { call.Input("Name: "); }), kExitDoorDone);
  EXPECT_EQ(call.clock.Now(), 2s);
  const std::vector<std::string> rows = call.CallerRows();
  EXPECT_EQ(rows[0], "Name:");
  EXPECT_EQ(rows[1], std::string(26, ' ') + "Thank you for using Quorax");
  EXPECT_EQ(rows[3], std::string(18, ' ') + "Please wait while Springfield BBS reloads.");
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "50");
  EXPECT_FALSE(call.line.IsOpen());
}

TEST(SysopKeys, F9TwiceClearsTheLocalScreenThenPaintsTheStatusLineAnew) {
  SysopCall call;
  WriteText(call.door, "Welcome", {.fg = 14, .newline = true});
  const std::vector<std::string> statusRows{call.LocalRows()[23], call.LocalRows()[24]};
  HandleSysopKey(call.door, 0x4300);
  EXPECT_EQ(call.door.caller.LocalDisplay, 0);
  for (const std::string& row : call.LocalRows()) EXPECT_EQ(row, "");
  EXPECT_FALSE(call.console.Screen().CursorVisible());

  WriteText(call.door, "Unseen", {.fg = 14, .newline = true});
  for (const std::string& row : call.LocalRows()) EXPECT_EQ(row, "");
  EXPECT_EQ(call.CallerRows()[1], "Unseen");

  HandleSysopKey(call.door, 0x4300);
  EXPECT_EQ(call.door.caller.LocalDisplay, -1);
  const std::vector<std::string> rows = call.LocalRows();
  for (int row = 0; row < 23; ++row) EXPECT_EQ(rows[row], "") << "row " << row + 1;
  EXPECT_EQ(rows[23], statusRows[0]);
  EXPECT_EQ(rows[24], statusRows[1]);
  EXPECT_TRUE(call.console.Screen().CursorVisible());
  WriteText(call.door, "Seen");
  EXPECT_EQ(call.LocalRows()[2], "Seen");
}

TEST(SysopKeys, EscapeOutsideAChatCtrlCAndUnknownKeysChangeNothing) {
  SysopCall call;
  for (const int code : {27, 3, 0x3B00, 0x4000, 0x1E00, int{'x'}, 0}) {
    EXPECT_EQ(HandleSysopKey(call.door, static_cast<int16_t>(code)), SysopKeyEffect::kNone);
  }
  EXPECT_EQ(call.door.state.InputLine, "");
  EXPECT_EQ(call.door.state.TimeAdjust, 0);
  EXPECT_EQ(call.door.state.HelpLineShown, 0);
}

TEST(SysopKeys, TheCallersFunctionKeySequencesNeverReachTheKeyStep) {
  SysopCall call;
  // F5, F8 and F10 as VT220 terminals send them, F1 as xterm does.
  call.line.Arrive(1s, "\x1b[15~\x1b[19~\x1b[21~\x1bOP\r");
  call.Input();
  EXPECT_EQ(call.door.state.InputLine, "[15~[19~[21~OP");
  EXPECT_TRUE(call.dos.shellCommands.empty());
  EXPECT_EQ(call.TimesSent("Sysop CHAT"), 0u);
  EXPECT_EQ(call.door.state.LastKeyCode, 0);
}

// A PCBOARD.SYS call, whose drop file carries the sysop flag in byte 8.
struct PcboardSysopCall : testing::BbsCall {
  PcboardSysopCall() {
    directory.Write("PCBOARD.SYS", testing::TypicalPcbSys().Text(8, " ").Bytes());
    directory.Write("PCBOARD.DAT", testing::PcbDat((directory.Path() / "USERS").string()));
    directory.Write("USERS", testing::TypicalUsersFile());
    WriteConfiguration("PCBOARD.SYS");
    OpenDoor(door);
  }
};

struct SysopFlagCase {
  const char* name;
  std::vector<uint8_t> scanCodes;
  char expectedFlag;
};

void PrintTo(const SysopFlagCase& c, std::ostream* out) {
  *out << c.name;
}

class SysopFlagTest : public ::testing::TestWithParam<SysopFlagCase> {};

TEST_P(SysopFlagTest, AltXAndAltNMarkThePcboardSysopFlag) {
  PcboardSysopCall call;
  for (const uint8_t scanCode : GetParam().scanCodes) {
    HandleSysopKey(call.door, static_cast<int16_t>(scanCode << 8));
  }
  const std::string expected(1, GetParam().expectedFlag);
  EXPECT_EQ(call.LocalRows()[23].substr(73, 1), expected);
  EXPECT_EQ(ExitCodeOf([&] { HandleSysopKey(call.door, 0x4200); }), kExitDoorDone);
  EXPECT_EQ(call.directory.Read("PCBOARD.SYS").substr(8, 1), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SysopFlagTest,
    ::testing::Values(SysopFlagCase{"AltXTwiceLeavesItBlank", {kAltX, kAltX}, ' '},
                      SysopFlagCase{"AltNThenAltXLeavesX", {kAltN, kAltX}, 'X'},
                      SysopFlagCase{"AltNMarksN", {kAltN}, 'N'}),
    [](const auto& each) { return std::string(each.param.name); });

// DOOR.SYS as F8 writes it back after the sysop's other keys.
std::vector<std::string> DoorSysAfterKeys(std::initializer_list<int16_t> codes) {
  SysopCall call;
  for (const int16_t code : codes) HandleSysopKey(call.door, code);
  EXPECT_EQ(ExitCodeOf([&] { HandleSysopKey(call.door, 0x4200); }), kExitDoorDone);
  return call.DoorSysNow();
}

TEST(SysopKeys, AltXAndAltNChangeNothingOnADoorSysCall) {
  {
    SysopCall call;
    const std::vector<std::string> rows = call.LocalRows();
    HandleSysopKey(call.door, 0x2D00);
    HandleSysopKey(call.door, 0x3100);
    EXPECT_EQ(call.door.caller.SysopFlag, "");
    EXPECT_EQ(call.LocalRows(), rows);
  }
  EXPECT_EQ(DoorSysAfterKeys({0x2D00, 0x3100}), DoorSysAfterKeys({}));
}

}  // namespace
}  // namespace quorax
