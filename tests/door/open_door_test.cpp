#include <gtest/gtest.h>

#include "door/door_exit.h"
#include "door/wicker.h"
#include "platform/platform.h"
#include "screen/status_line.h"
#include "tests/door/bbs_call.h"
#include "tests/door/drop_file_lines.h"

namespace quorax {
namespace {

using testing::BbsCall;
using testing::CallInfoLines;
using testing::CrLfLines;
using testing::CrLfText;
using testing::DateTime;
using testing::DoorSysLines;
using testing::DoorSysOnPort;
using testing::DorInfoLines;
using testing::ExitCodeOf;

// The local rows 8 to 14 hold the big letters of the error banner (their font leaves row 15
// blank).
bool ShowsErrorBanner(const std::vector<std::string>& rows) {
  for (int row = 7; row < 14; ++row) {
    if (rows[row].find('#') == std::string::npos) return false;
  }
  return true;
}

TEST(OpenDoor, ADoorSysCallIsReadyToTalkOnItsPort) {
  BbsCall call;
  OpenDoor(call.door);
  const CallerInfo& caller = call.door.caller;
  const DoorState& state = call.door.state;
  EXPECT_EQ(caller.DropFilePath, "DOOR.SYS");
  EXPECT_EQ(caller.FullName, "JOHN SMITH");
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.BbsName, "Springfield BBS");
  EXPECT_EQ(caller.LocalMode, 0);
  EXPECT_EQ(state.SysopName, "Jane Sysop");
  EXPECT_EQ(state.CommandTail, "quorax.cfg");
  EXPECT_EQ(state.DoorStartMinute, 600);
  EXPECT_EQ(state.LastKeyTime, 36000);
  EXPECT_EQ(state.MinutesLeft, 45);
  EXPECT_EQ(state.CursorRow, 1);
  EXPECT_EQ(state.CursorCol, 1);
  EXPECT_TRUE(call.line.IsOpen());
  EXPECT_EQ(call.line.OpenedPort(), 2);
  EXPECT_FALSE(call.line.OpenedInDriverMode());
  EXPECT_TRUE(call.dos.hangupSignalsInstalled);
  EXPECT_TRUE(call.dos.sysopViewOpened);
  EXPECT_FALSE(call.dos.sysopViewLineIsStandardIo);
  EXPECT_EQ(call.LocalRows()[23].substr(0, 20), "1 (2400E) JOHN SMITH");
  EXPECT_EQ(call.line.Sent(), "");
}

TEST(OpenDoor, DriverModeOpensTheHandedOverLineAndKeepsTheViewOffIt) {
  BbsCall call;
  call.dos.commandLine = "quorax.cfg /fd /5";
  OpenDoor(call.door);
  EXPECT_EQ(call.door.state.UseFossil, 1);
  EXPECT_EQ(call.door.state.Irq, 0);
  EXPECT_EQ(call.door.state.FossilStatus, kDriverAnswered);
  EXPECT_TRUE(call.line.OpenedInDriverMode());
  EXPECT_TRUE(call.dos.sysopViewLineIsStandardIo);
}

TEST(OpenDoor, TheViewIsOfferedForTheNodeWithTheCallAsTheListingShowsIt) {
  BbsCall call;
  call.dos.commandLine = "quorax.cfg /fd";
  OpenDoor(call.door);
  ASSERT_TRUE(call.dos.sysopViewOffer);
  EXPECT_EQ(call.dos.sysopViewOffer->node, 1);
  EXPECT_EQ(call.dos.sysopViewOffer->summary(),
            (CallSummary{.minutesLeft = 45, .callerName = "JOHN SMITH"}));
  // The listing follows the sysop's changes as the status line shows them.
  call.door.state.TimeAdjust = -15;
  DrawStatusLine(call.door);
  EXPECT_EQ(call.dos.sysopViewOffer->summary().minutesLeft, 60);
}

TEST(OpenDoor, AViewThatCannotBeOfferedIsRecordedForTheSysopAndTheCallGoesOn) {
  BbsCall call;
  call.dos.commandLine = "quorax.cfg /fd";
  call.dos.sysopViewOfferProblem =
      "no console can attach: the console folder /tmp/quorax-0 belongs to uid 1001, not to uid 0";
  OpenDoor(call.door);
  const std::string record =
      "node 1: no console can attach: the console folder /tmp/quorax-0 belongs to uid 1001, not "
      "to uid 0";
  EXPECT_EQ(call.log.Texts(LogFacility::kDoor), std::vector<std::string>{record});
  EXPECT_EQ(call.door.TroubleLines, std::vector<std::string>{record});
  EXPECT_TRUE(call.line.OpenedInDriverMode());
}

TEST(OpenDoor, TheDirectLineGetsTheInterruptNumber) {
  BbsCall call;
  call.dos.commandLine = "quorax.cfg /%IRQ%";
  call.dos.environment["IRQ"] = "7";
  OpenDoor(call.door);
  EXPECT_EQ(call.line.OpenedIrq(), 7);
}

TEST(OpenDoor, ADriverThatDoesNotAnswerEndsTheDoorWithTheFarewell) {
  BbsCall call;
  call.dos.commandLine = "quorax.cfg /FD";
  call.line.SetDriverAnswers(false);
  EXPECT_EQ(ExitCodeOf([&] { OpenDoor(call.door); }), kExitDoorDone);
  EXPECT_EQ(call.LocalRows()[9], std::string(24, ' ') + "Fossil driver not initialized!");
  EXPECT_EQ(call.clock.Now(), DelayLength(5));
  EXPECT_NE(call.line.Sent().find("Thank you for using Quorax"), std::string::npos);
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "45");
}

TEST(OpenDoor, TheWordLocalStartsALocalCallWithoutConfigurationOrLine) {
  BbsCall call;
  call.dos.commandLine = "local /FD";
  OpenDoor(call.door);
  const CallerInfo& caller = call.door.caller;
  EXPECT_EQ(caller.FullName, "SysOp");
  EXPECT_EQ(caller.FirstName, "SysOp");
  EXPECT_EQ(caller.TimeLeft, 999);
  EXPECT_EQ(caller.TimesOn, 1);
  EXPECT_EQ(caller.BbsName, "Local");
  EXPECT_EQ(caller.NodeNumber, 1);
  EXPECT_EQ(caller.LocalMode, 1);
  EXPECT_EQ(caller.LocalDisplay, -1);
  EXPECT_EQ(caller.LogonTime, "10:00");
  EXPECT_EQ(caller.LogonMinute, 600);
  EXPECT_EQ(caller.LastCallDate, "122226");
  EXPECT_EQ(caller.BaudRate, "LOCAL");
  EXPECT_EQ(caller.AnsiTerminal, -1);
  EXPECT_EQ(caller.AnsiColor, -1);
  EXPECT_EQ(caller.DropFilePath, "");
  EXPECT_EQ(call.line.OpenCount(), 0);
  EXPECT_TRUE(call.dos.hangupSignalsInstalled);
  EXPECT_FALSE(call.dos.sysopViewLineIsStandardIo);
}

TEST(OpenDoor, LocalInsideAPathIsNoOption) {
  BbsCall call;
  call.directory.Write("usr/local/quorax.cfg",
                       CrLfText({"DOOR.SYS", "Springfield BBS", "Jane", "Sysop"}));
  call.dos.commandLine = "usr/local/quorax.cfg";
  OpenDoor(call.door);
  EXPECT_EQ(call.door.caller.FullName, "JOHN SMITH");
  EXPECT_TRUE(call.line.IsOpen());
}

TEST(OpenDoor, TheDropFilePathKeepsItsCaseAndItsTokensAreExpanded) {
  BbsCall call;
  std::vector<std::string> lines = DoorSysLines();
  lines[9] = "MARY JONES";
  call.directory.Write("Node1/DOOR.SYS", CrLfText(lines));
  call.WriteConfiguration("%pcbdir%door.sys");
  call.dos.environment["PCBDIR"] = "Node1/";
  OpenDoor(call.door);
  EXPECT_EQ(call.door.caller.DropFilePath, "Node1/door.sys");
  EXPECT_EQ(call.door.caller.FullName, "MARY JONES");
}

TEST(OpenDoor, ADropFileThatMarksTheCallLocalLeavesTheLineClosed) {
  std::vector<std::string> lines = DoorSysLines();
  lines[0] = "COM0:";
  BbsCall call({}, lines);
  OpenDoor(call.door);
  EXPECT_EQ(call.door.caller.LocalMode, 1);
  EXPECT_EQ(call.line.OpenCount(), 0);
}

// With /FD standard input and output are the caller's line whatever the drop file says; the
// write-back gives the BBS its own values again.
struct LocalMarkUnderDriverMode {
  const char* name;
  std::string dropFile;
  std::vector<std::string> lines;
  std::size_t portLine;  // from 1
};

void PrintTo(const LocalMarkUnderDriverMode& c, std::ostream* out) {
  *out << c.name;
}

class DriverModeOverLocalMarks : public ::testing::TestWithParam<LocalMarkUnderDriverMode> {};

TEST_P(DriverModeOverLocalMarks, MakeARemoteCallOnStandardIoWrittenBackAsRead) {
  const LocalMarkUnderDriverMode& mark = GetParam();
  BbsCall call;
  call.directory.Write(mark.dropFile, CrLfText(mark.lines));
  call.WriteConfiguration(mark.dropFile);
  call.dos.commandLine = "quorax.cfg /FD";
  OpenDoor(call.door);
  EXPECT_EQ(call.door.caller.LocalMode, 0);
  EXPECT_FALSE(call.door.LocalKeysAreCallers);
  EXPECT_TRUE(call.line.IsOpen());
  EXPECT_TRUE(call.line.OpenedInDriverMode());
  EXPECT_EQ(call.door.state.FossilStatus, kDriverAnswered);
  EXPECT_TRUE(call.dos.sysopViewLineIsStandardIo);
  ASSERT_TRUE(call.dos.sysopViewOffer.has_value());

  EXPECT_EQ(ExitCodeOf([&] { CloseDoor(call.door, "N"); }), kExitDoorDone);
  const std::vector<std::string> written = CrLfLines(call.directory.Read(mark.dropFile));
  ASSERT_GE(written.size(), mark.portLine);
  EXPECT_EQ(written[mark.portLine - 1], mark.lines[mark.portLine - 1]);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, DriverModeOverLocalMarks,
    ::testing::Values(
        LocalMarkUnderDriverMode{"DoorSysCom0", "DOOR.SYS", DoorSysOnPort("COM0:"), 1},
        LocalMarkUnderDriverMode{"DorInfoCom0", "DORINFO1.DEF", DorInfoLines("COM0"), 4},
        LocalMarkUnderDriverMode{"DorInfoLocal", "DORINFO1.DEF", DorInfoLines("LOCAL"), 4},
        LocalMarkUnderDriverMode{"CallInfoLocalSpeed", "CALLINFO.BBS", CallInfoLines("5"), 2}),
    [](const auto& each) { return std::string(each.param.name); });

TEST(OpenDoor, NoConfigurationFileShowsTheBannerAndEndsWithoutWriteBack) {
  for (const char* commandLine : {"", "/FD", "  /5  "}) {
    BbsCall call;
    const std::string dropFile = call.directory.Read("DOOR.SYS");
    call.dos.commandLine = commandLine;
    EXPECT_EQ(ExitCodeOf([&] { OpenDoor(call.door); }), kExitDoorFailed) << commandLine;
    const std::vector<std::string> rows = call.LocalRows();
    EXPECT_TRUE(ShowsErrorBanner(rows)) << commandLine;
    EXPECT_EQ(rows[19], std::string(19, ' ') + "No Configuration file has been specified!");
    EXPECT_EQ(call.clock.Now(), DelayLength(3));
    EXPECT_EQ(call.directory.Read("DOOR.SYS"), dropFile);
    EXPECT_EQ(call.line.OpenCount(), 0);
    EXPECT_FALSE(call.directory.Exists("WICKER.ERR"));
  }
}

TEST(OpenDoor, ADropFileOfNoKnownKindListsTheKindsAndEnds) {
  BbsCall call;
  call.WriteConfiguration("/bbs/CHAIN.TXT");
  EXPECT_EQ(ExitCodeOf([&] { OpenDoor(call.door); }), kExitDoorFailed);
  const std::vector<std::string> rows = call.LocalRows();
  EXPECT_EQ(rows[1], "Configuration error!  You must specify the path to one of the following:");
  EXPECT_EQ(rows[2], "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
  EXPECT_EQ(rows[3], "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS");
  EXPECT_EQ(call.clock.Now(), DelayLength(3));
  EXPECT_EQ(call.line.OpenCount(), 0);
}

TEST(OpenDoor, AnUnreadableOrShortConfigurationIsAFrameworkFailure) {
  const struct {
    const char* commandLine;
    const char* logged;
  } cases[] = {
      {"missing.cfg", "Wickerbay: ERROR #  53  in Line 0  ON 12-22-2026 AT 10:00:02\r\n"},
      {"short.cfg", "Wickerbay: ERROR #  62  in Line 0  ON 12-22-2026 AT 10:00:02\r\n"},
  };
  for (const auto& c : cases) {
    BbsCall call;
    call.directory.Write("short.cfg", CrLfText({"DOOR.SYS", "BBS", "Jane"}));
    call.dos.commandLine = c.commandLine;
    EXPECT_EQ(ExitCodeOf([&] { OpenDoor(call.door); }), kExitDoorFailed);
    EXPECT_EQ(call.directory.Read("WICKER.ERR"), c.logged);
  }
}

TEST(OpenDoor, AnOldDosEndsTheDoorWithoutFarewell) {
  BbsCall call;
  call.dos.version = {2, 11};
  EXPECT_EQ(ExitCodeOf([&] { OpenDoor(call.door); }), kExitDoorDone);
  // No drop file was read, so the exit reports that it has none to write.
  EXPECT_EQ(call.LocalRows()[19], std::string(19, ' ') + "Error writing System File!!");
  EXPECT_EQ(call.clock.Now(), DelayLength(3) + DelayLength(4));
  EXPECT_EQ(call.keys.BellCount(), 3);
  EXPECT_EQ(call.line.Sent(), "");
}

}  // namespace
}  // namespace quorax
