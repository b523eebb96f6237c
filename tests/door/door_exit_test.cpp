#include <gtest/gtest.h>

#include "door/call_monitors.h"
#include "door/door_exit.h"
#include "platform/platform.h"
#include "screen/status_line.h"
#include "tests/door/bbs_call.h"

namespace quorax::testing {
namespace {

using namespace std::chrono_literals;

int CloseDoorExitCode(Door& door, std::string_view farewell) {
  return ExitCodeOf([&] { CloseDoor(door, farewell); });
}

TEST(CloseDoor, PlainTerminalsGetTheFarewellIndentedWithHalvesToTheEvenNeighbour) {
  const struct {
    const char* title;  // "Thank YOU FOR USING " + title is 20 + its length
    std::size_t indent;
  } cases[] = {
      {"Quorax", 27},     // 26 characters: 27
      {"Quorax!", 26},    // 27 characters: 26.5 gives 26
      {"Quorax 12", 26},  // 29 characters: 25.5 gives 26
      {"An Alias Service With A Title Much Too Long To Be Measured Whole", 1},
  };
  for (const auto& c : cases) {
    OpenedCall call;
    call.door.DoorTitle = c.title;
    EXPECT_EQ(CloseDoorExitCode(call.door, "Y"), kExitDoorDone);
    const std::string thanks = std::string(c.indent, ' ') + "Thank you for using " + c.title;
    // "PLEASE WAIT WHILE Springfield BBS RELOADS." is 42 characters: 19.
    const std::string reload = std::string(19, ' ') + "Please wait while Springfield BBS reloads.";
    EXPECT_EQ(call.line.Sent(), "\r\n" + thanks + "\r\n\r\n" + reload + " \r\n") << c.title;
  }
}

TEST(CloseDoor, AnsiTerminalsGetTheFarewellCentredWithItsColouredNames) {
  OpenedCall call;
  call.door.caller.AnsiTerminal = -1;
  EXPECT_EQ(CloseDoorExitCode(call.door, "y"), kExitDoorDone);
  const std::vector<std::string> rows = call.CallerRows();
  EXPECT_EQ(rows[1], std::string(26, ' ') + "Thank you for using Quorax");
  EXPECT_EQ(rows[3], std::string(18, ' ') + "Please wait while Springfield BBS reloads.");
  const ScreenBuffer caller = RenderCallerScreen(call.line.Sent());
  EXPECT_EQ(caller.At(2, 48).attribute, 0x0C);  // the title in light red
  EXPECT_EQ(caller.At(4, 38).attribute, 0x0D);  // the BBS name in light magenta
}

TEST(CloseDoor, WritesTheMinutesLeftBackWithOrWithoutFarewell) {
  for (const char* farewell : {"Y", "N", "", "yes"}) {
    OpenedCall call;
    call.door.state.TimeAdjust = -5;
    DrawStatusLine(call.door);
    call.line.ClearSent();
    EXPECT_EQ(CloseDoorExitCode(call.door, farewell), kExitDoorDone);
    EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "50") << farewell;
    EXPECT_EQ(call.line.Sent().empty(), std::string_view(farewell) != "Y") << farewell;
  }
}

TEST(CloseDoor, ReleasesTheLineWithoutHangingUp) {
  OpenedCall call;
  EXPECT_EQ(CloseDoorExitCode(call.door, "N"), kExitDoorDone);
  EXPECT_FALSE(call.line.IsOpen());
  EXPECT_EQ(call.line.CloseCount(), 1);
}

TEST(CloseDoor, ALocalTestRunOnlySaysReturningToDos) {
  OpenedCall call;
  call.door.commandLine.local = true;
  const std::string dropFile = call.directory.Read("DOOR.SYS");
  call.door.state.TimeAdjust = -5;
  DrawStatusLine(call.door);
  EXPECT_EQ(CloseDoorExitCode(call.door, "Y"), kExitDoorDone);
  const std::vector<std::string> rows = call.LocalRows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Returning you to DOS"), rows.end());
  EXPECT_EQ(call.line.Sent(), "");
  EXPECT_EQ(call.directory.Read("DOOR.SYS"), dropFile);
}

TEST(CloseDoor, ACallTheDropFileMarksLocalStillGetsItsFarewellAndWriteBack) {
  std::vector<std::string> lines = DoorSysLines();
  lines[0] = "COM0:";
  OpenedCall call({}, lines);
  EXPECT_EQ(CloseDoorExitCode(call.door, "Y"), kExitDoorDone);
  const std::vector<std::string> rows = call.LocalRows();
  EXPECT_NE(
      std::find(rows.begin(), rows.end(), std::string(27, ' ') + "Thank you for using Quorax"),
      rows.end());
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "45");
  EXPECT_EQ(call.line.OpenCount(), 0);
  EXPECT_EQ(call.line.CloseCount(), 0);
}

TEST(CloseDoor, GtUserBbsTakesNothingBack) {
  OpenedCall call;
  call.directory.Write("GTUSER.BBS", "as the BBS wrote it");
  call.door.caller.DropFilePath = "GTUSER.BBS";
  call.door.caller.DropFileType = static_cast<int16_t>(DropFileKind::kGtUserBbs);
  EXPECT_EQ(CloseDoorExitCode(call.door, "N"), kExitDoorDone);
  EXPECT_EQ(call.directory.Read("GTUSER.BBS"), "as the BBS wrote it");
  EXPECT_EQ(call.clock.Now(), 0ms);
}

TEST(CloseDoor, WithoutADropFileReadItShowsTheWriteErrorAndStillEndsNormally) {
  RemoteSession session;
  EXPECT_EQ(CloseDoorExitCode(session.door, "N"), kExitDoorDone);
  const std::vector<std::string> rows = ScreenRows(session.console.Screen());
  EXPECT_EQ(rows[19], std::string(19, ' ') + "Error writing System File!!");
  EXPECT_NE(rows[7].find('#'), std::string::npos);
  EXPECT_EQ(session.clock.Now(), DelayLength(4));
  EXPECT_EQ(session.line.Sent(), "");
}

TEST(CloseDoor, RecordsAPendingFailureWithItsLocation) {
  const struct {
    Failure failure;
    const char* record;
  } cases[] = {
      {{53, 0}, "Wickerbay: ERROR #  53  AT LINE  0  ON 12-21-1996 AT 10:00:00\r\n"},
      {{-2, -30}, "Wickerbay: ERROR # -2  AT LINE -30  ON 12-21-1996 AT 10:00:00\r\n"},
  };
  for (const auto& c : cases) {
    OpenedCall call(DateTime{1996, 12, 21, 10, 0, 0});
    call.door.PendingFailure = c.failure;
    EXPECT_EQ(CloseDoorExitCode(call.door, "N"), kExitDoorDone);
    EXPECT_EQ(call.directory.Read("WICKER.ERR"), c.record);
    EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "45");
    EXPECT_FALSE(call.line.IsOpen());
  }
}

TEST(CloseDoor, AFailureDuringTheExitStillReleasesTheLine) {
  OpenedCall call;
  call.door.caller.DropFilePath = "gone/DOOR.SYS";
  EXPECT_EQ(CloseDoorExitCode(call.door, "N"), kExitDoorFailed);
  EXPECT_FALSE(call.line.IsOpen());
  EXPECT_NE(call.directory.Read("WICKER.ERR").find(" in Line"), std::string::npos);
}

TEST(CloseDoor, ACarrierLostDuringTheFarewellEndsThroughTheCarrierExitOnce) {
  OpenedCall call;
  call.door.PendingFailure = Failure{53, 0};
  call.line.DropCarrierAt(0ms);
  EXPECT_EQ(CloseDoorExitCode(call.door, "Y"), kExitDoorDone);
  EXPECT_EQ(call.LocalRows()[9], std::string(19, ' ') + "Carrier lost ... Loading Springfield BBS");
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "45");
  // The exit's steps ran once: one record of the pending failure.
  EXPECT_EQ(CrLfLines(call.directory.Read("WICKER.ERR")).size(), 1u);
  EXPECT_FALSE(call.line.IsOpen());
}

TEST(HandleCarrierLoss, TellsTheSysopAndLeavesWithoutFarewell) {
  OpenedCall call;
  call.line.DropCarrierAt(0ms);
  EXPECT_EQ(ExitCodeOf([&] { HandleCarrierLoss(call.door); }), kExitDoorDone);
  const std::vector<std::string> rows = call.LocalRows();
  EXPECT_EQ(rows[9], std::string(19, ' ') + "Carrier lost ... Loading Springfield BBS");
  EXPECT_EQ(call.console.Screen().At(10, 20).attribute, 0x0C);
  EXPECT_EQ(call.console.Screen().At(10, 40).attribute, 0x0B);
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "45");
  EXPECT_EQ(call.clock.Now(), 0ms);
}

TEST(HandleCarrierLoss, ShowsNothingWithTheLocalDisplayOff) {
  std::vector<std::string> lines = DoorSysLines();
  lines[5] = "N";
  OpenedCall call({}, lines);
  EXPECT_EQ(ExitCodeOf([&] { HandleCarrierLoss(call.door); }), kExitDoorDone);
  for (const std::string& row : call.LocalRows()) EXPECT_EQ(row, "");
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "45");
}

}  // namespace
}  // namespace quorax::testing
