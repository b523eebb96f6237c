#include "screen/status_line.h"

#include <gtest/gtest.h>

#include "tests/harness/session_support.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using testing::RemoteSession;
using testing::RowPicture;

constexpr uint8_t kBar = 0x70;

void MakePcboardCaller(Door& door) {
  CallerInfo& caller = door.caller;
  caller.DropFileType = 1;
  caller.NodeNumber = 7;
  caller.BaudRate = "38400";
  caller.ErrorCorrecting = -1;
  caller.FullName = "JOHN SMITH";
  caller.SysopFlag = "X";
  caller.LogonTime = "09:30";
  caller.LogonMinute = 570;
  caller.LastCallDate = "12-20-26";
  caller.SecurityLevel = 110;
  caller.TimesOn = 5;
  caller.Uploads = 3;
  caller.Downloads = 12;
  caller.TimeLeft = 60;
  door.state.DoorStartMinute = 600;  // the test clock starts at 10:00
  door.DoorTitle = "Quorax ";
  door.DoorVersion = "v1.0";
}

void MakeDoorSysCaller(Door& door) {
  MakePcboardCaller(door);
  CallerInfo& caller = door.caller;
  caller.DropFileType = 3;
  caller.NodeNumber = 12;
  caller.BaudRate = "14400";
  caller.FullName = "BARTHOLOMEW JONATHAN FITZGERALD-SMYTHE";
  caller.LogonTime = "17:21";
  caller.LogonMinute = 1041;  // 999 minutes before 10:00, across midnight
  caller.AnsiTerminal = 0;
  caller.LastCallDate = "12-21-26";
  caller.SecurityLevel = 5;
  caller.TimesOn = 12345;
  caller.Uploads = 0;
  caller.Downloads = 1;
  caller.TimeLeft = 1000;
}

std::string Row(const RemoteSession& session, int row) {
  return session.console.Screen().RowText(row);
}

TEST(DrawStatusLine, ShowsAPcboardCaller) {
  RemoteSession session;
  MakePcboardCaller(session.door);
  DrawStatusLine(session.door);
  EXPECT_EQ(Row(session, 24), RowPicture()
                                  .Put(1, "7 ")
                                  .Put(3, "(38400E) JOHN SMITH")
                                  .Put(34, "Quorax v1.0")
                                  .Put(71, " 30")
                                  .Put(74, "X")
                                  .Put(75, "09:30")
                                  .text);
  EXPECT_EQ(Row(session, 25), RowPicture()
                                  .Put(1, "G")
                                  .Put(3, "(12-20-26)  ")
                                  .Put(15, "Sec(0)=110")
                                  .Put(27, "Times On= 5   Up:Dn=3:12")
                                  .Put(60, "HOME=Help")
                                  .Put(71, " 60")
                                  .Put(75, "10:00")
                                  .text);
  std::string top(80, static_cast<char>(kBar));
  top.replace(0, 2, 2, '\x4E');
  top[73] = static_cast<char>(0xF0);
  EXPECT_EQ(testing::RowAttributes(session.console.Screen(), 24), top);
  EXPECT_EQ(testing::RowAttributes(session.console.Screen(), 25),
            std::string(80, static_cast<char>(kBar)));
}

TEST(DrawStatusLine, ShowsADoorSysCallerWithALongName) {
  RemoteSession session;
  MakeDoorSysCaller(session.door);
  DrawStatusLine(session.door);
  EXPECT_EQ(Row(session, 24), RowPicture()
                                  .Put(1, "12")
                                  .Put(3, "(14400E) BARTHOLOMEW JONATHAN FITZGERALD-SMYTHE")
                                  .Put(52, "Quorax v1.0")
                                  .Put(71, "999")
                                  .Put(75, "17:21")
                                  .text);
  EXPECT_EQ(Row(session, 25), RowPicture()
                                  .Put(1, "A")
                                  .Put(3, "(12-21-26)  ")
                                  .Put(15, "Sec(0)=5")
                                  .Put(27, "Times On=12,345  Up:Dn=0:1")
                                  .Put(60, "HOME=Help")
                                  .Put(70, "1000")
                                  .Put(75, "10:00")
                                  .text);
}

TEST(DrawStatusLine, LocalCallerShowsNoErrorCorrection) {
  RemoteSession session;
  MakePcboardCaller(session.door);
  session.door.caller.LocalMode = 1;
  session.door.caller.BaudRate = "LOCAL";
  session.door.caller.FullName = "SysOp";
  DrawStatusLine(session.door);
  EXPECT_EQ(Row(session, 24).substr(0, 16), "7 (LOCAL) SysOp ");
}

TEST(DrawStatusLine, FormatsTimesOnByItsSize) {
  const std::pair<int16_t, const char*> cases[] = {
      {0, "Times On= 0   Up"},       {5, "Times On= 5   Up"},      {42, "Times On=42  Up"},
      {999, "Times On=999  Up"},     {1234, "Times On=1,234  Up"}, {12345, "Times On=12,345  Up"},
      {32767, "Times On=32,767  Up"}};
  for (const auto& [timesOn, expected] : cases) {
    RemoteSession session;
    MakePcboardCaller(session.door);
    session.door.caller.TimesOn = timesOn;
    DrawStatusLine(session.door);
    const std::string text = expected;
    EXPECT_EQ(Row(session, 25).substr(26, text.size()), text);
  }
}

TEST(DrawStatusLine, PlacesMinuteCountsByTheirSize) {
  const std::pair<int16_t, const char*> cases[] = {
      {0, "    0 "}, {7, "    7 "}, {999, "  999 "}, {1000, " 1000 "}, {9999, " 9999 "}};
  for (const auto& [timeLeft, expected] : cases) {
    RemoteSession session;
    MakePcboardCaller(session.door);
    session.door.caller.TimeLeft = timeLeft;
    DrawStatusLine(session.door);
    EXPECT_EQ(Row(session, 25).substr(68, 6), expected) << timeLeft;
  }
}

TEST(DrawStatusLine, KeepsTextOffTheBarsAndPutsTheCursorBack) {
  RemoteSession session;
  MakePcboardCaller(session.door);
  session.door.state.CursorRow = 12;
  session.door.state.CursorCol = 33;
  DrawStatusLine(session.door);
  const ScreenBuffer& local = session.console.Screen();
  EXPECT_EQ(local.WindowTop(), 1);
  EXPECT_EQ(local.WindowBottom(), 23);
  EXPECT_EQ(local.CursorRow(), 12);
  EXPECT_EQ(local.CursorColumn(), 33);
  EXPECT_TRUE(local.CursorVisible());
  EXPECT_EQ(local.Attribute(), 0x0F);
  EXPECT_EQ(session.line.Sent(), "");
}

TEST(DrawStatusLine, DisplayOffStillKeepsTheTime) {
  RemoteSession session;
  MakePcboardCaller(session.door);
  session.door.caller.LocalDisplay = 0;
  session.door.state.HelpLineShown = 1;
  session.clock.Advance(15min);
  DrawStatusLine(session.door);
  EXPECT_EQ(session.door.state.MinutesUsed, 15);
  EXPECT_EQ(session.door.state.MinutesLeft, 45);
  EXPECT_EQ(session.door.caller.MinutesOnline, 45);
  EXPECT_EQ(Row(session, 24), std::string(80, ' '));
  EXPECT_EQ(session.door.state.HelpLineShown, 1);
}

TEST(TimeBookkeeping, CountsOnPastMidnight) {
  RemoteSession session(testing::DateTime{2026, 12, 22, 23, 59, 0});
  MakePcboardCaller(session.door);
  session.door.state.DoorStartMinute = 1439;
  session.door.caller.LogonMinute = 1430;
  session.door.caller.TimeLeft = 30;
  session.clock.Advance(3min);
  DrawStatusLine(session.door);
  EXPECT_EQ(session.door.state.NowMinute, 1442);
  EXPECT_EQ(session.door.state.MinutesUsed, 3);
  EXPECT_EQ(session.door.caller.MinutesOnline, 12);
  EXPECT_EQ(session.door.state.MinutesLeft, 27);
}

TEST(TimeBookkeeping, AppliesTimeAdjustAndStopsAtZero) {
  struct Case {
    int16_t timeLeft, timeAdjust;
    std::chrono::minutes used;
    int16_t expected;
  };
  const Case cases[] = {
      {60, 5, 0min, 55}, {60, -5, 0min, 65},       {3, 0, 5min, 0}, {3, 0, 2min, 1},
      {3, 2, 1min, 0},   {32767, -10, 0min, 32767}};  // held at the top of the range
  for (const Case& c : cases) {
    RemoteSession session;
    MakePcboardCaller(session.door);
    session.door.caller.TimeLeft = c.timeLeft;
    session.door.state.TimeAdjust = c.timeAdjust;
    session.clock.Advance(c.used);
    DrawStatusLine(session.door);
    EXPECT_EQ(session.door.state.MinutesLeft, c.expected) << c.timeLeft << " " << c.timeAdjust;
  }
}

std::string FunctionKeys(char printer, char page, char alarm) {
  std::string keys =
      "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat";
  keys[11] = printer;
  keys[23] = page;
  keys[46] = alarm;
  return RowPicture().Put(1, keys).text;
}

TEST(ToggleHelpLine, ShowsThePcboardKeysAndTheToggles) {
  RemoteSession session;
  MakePcboardCaller(session.door);
  session.door.caller.PrinterOn = -1;
  session.door.caller.PageBell = 0;
  session.door.caller.CallerAlarm = -1;
  DrawStatusLine(session.door);
  ToggleHelpLine(session.door);
  EXPECT_EQ(session.door.state.HelpLineShown, 1);
  EXPECT_EQ(Row(session, 24),
            RowPicture()
                .Put(1, "7 ")
                .Put(3,
                     "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = "
                     "Level+   \x1b = Level-")
                .text);
  EXPECT_EQ(Row(session, 25), FunctionKeys('Y', 'N', 'Y'));
  EXPECT_EQ(session.console.Screen().At(24, 1).attribute, 0x4E);
  EXPECT_EQ(session.console.Screen().At(25, 12).attribute, kBar);
  EXPECT_EQ(session.console.Screen().WindowBottom(), 23);

  ToggleHelpLine(session.door);
  EXPECT_EQ(session.door.state.HelpLineShown, 0);
  EXPECT_EQ(Row(session, 25).substr(59, 9), "HOME=Help");
}

TEST(ToggleHelpLine, ShowsTheGeneralKeysForOtherDropFiles) {
  RemoteSession session;
  MakeDoorSysCaller(session.door);
  ToggleHelpLine(session.door);
  EXPECT_EQ(Row(session, 24),
            RowPicture()
                .Put(1, "12")
                .Put(3,
                     " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
                     "\x1b = Subtract Level ")
                .text);
  EXPECT_EQ(Row(session, 25), FunctionKeys('N', 'N', 'N'));
}

TEST(ToggleHelpLine, WithTheDisplayOffOnlyTheStateChanges) {
  RemoteSession session;
  MakePcboardCaller(session.door);
  session.door.caller.LocalDisplay = 0;
  ToggleHelpLine(session.door);
  EXPECT_EQ(session.door.state.HelpLineShown, 1);
  ToggleHelpLine(session.door);
  EXPECT_EQ(session.door.state.HelpLineShown, 0);
  EXPECT_EQ(Row(session, 24), std::string(80, ' '));
  EXPECT_EQ(Row(session, 25), std::string(80, ' '));
}

}  // namespace
}  // namespace quorax
