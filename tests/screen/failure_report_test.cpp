#include "screen/failure_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "screen/display.h"
#include "screen/screen_control.h"
#include "screen/status_line.h"
#include "tests/harness/session_support.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using testing::RecordingSession;
using testing::RemoteSession;

// Runs the report and gives the exit code it ended the program with.
int ReportAndExitCode(Door& door, int16_t code, int16_t line) {
  try {
    ReportFrameworkFailure(door, code, line);
  } catch (const DoorEnded& ended) {
    return ended.exitCode;
  }
  ADD_FAILURE() << "the report returned";
  return -1;
}

TEST(ReportFrameworkFailure, LogsFileNotFoundAtLineZero) {
  RemoteSession session;
  EXPECT_EQ(ReportAndExitCode(session.door, 53, 0), kExitDoorFailed);
  EXPECT_EQ(session.directory.Read("WICKER.ERR"),
            "Wickerbay: ERROR #  53  in Line 0  ON 12-22-2026 AT 10:00:02\r\n");
}

TEST(ReportFrameworkFailure, UnknownCodeIsUndefinedError) {
  RemoteSession session;
  ReportAndExitCode(session.door, 8, 12);
  EXPECT_EQ(session.directory.Read("WICKER.ERR"),
            "Wickerbay: ERROR #  8  in Line 12  ON 12-22-2026 AT 10:00:02\r\n");
  EXPECT_EQ(testing::ScreenRows(session.console.Screen())[19],
            std::string(19, ' ') + "Undefined error  Aborting.......");
}

TEST(ReportFrameworkFailure, NegativeNumbersTakeTheirSignInsteadOfTheBlank) {
  RemoteSession session;
  ReportAndExitCode(session.door, -2, -30);
  EXPECT_EQ(session.directory.Read("WICKER.ERR"),
            "Wickerbay: ERROR # -2  in Line-30  ON 12-22-2026 AT 10:00:02\r\n");
}

TEST(ReportFrameworkFailure, TwoReportsAppendOldestFirst) {
  RemoteSession session;
  ReportAndExitCode(session.door, 62, 0);
  ReportAndExitCode(session.door, 61, 3);
  EXPECT_EQ(session.directory.Read("WICKER.ERR"),
            "Wickerbay: ERROR #  62  in Line 0  ON 12-22-2026 AT 10:00:02\r\n"
            "Wickerbay: ERROR #  61  in Line 3  ON 12-22-2026 AT 10:00:04\r\n");
}

TEST(ReportFrameworkFailure, ALocalKeyEndsTheWaitEarly) {
  RemoteSession session;
  session.keys.Press(500ms, "x");
  ReportAndExitCode(session.door, 53, 0);
  EXPECT_EQ(session.clock.Now(), 500ms);
  EXPECT_EQ(session.directory.Read("WICKER.ERR"),
            "Wickerbay: ERROR #  53  in Line 0  ON 12-22-2026 AT 10:00:00\r\n");
}

TEST(ReportFrameworkFailure, ShowsTheFailureLocallyAndTellsTheCallerNothing) {
  const std::pair<int16_t, int16_t> modes[] = {{0, -1}, {1, -1}, {0, 0}};
  for (const auto& [localMode, localDisplay] : modes) {
    RemoteSession session;
    session.door.caller.LocalMode = localMode;
    session.door.caller.LocalDisplay = localDisplay;
    WriteText(session.door, "caller text", {.fg = 7, .row = 20, .col = 1});
    session.line.ClearSent();
    ReportAndExitCode(session.door, 53, 0);
    const ScreenBuffer& local = session.console.Screen();
    EXPECT_EQ(local.RowText(20).substr(19, 31), "File not found  Aborting.......");
    EXPECT_EQ(local.At(20, 20).attribute, 0x8C);  // blinking light red
    EXPECT_EQ(local.At(20, 36).attribute, 0x0F);
    EXPECT_EQ(local.CursorRow(), 21);
    EXPECT_EQ(local.CursorColumn(), 1);
    EXPECT_EQ(session.keys.BellCount(), 1);
    EXPECT_EQ(session.line.Sent(), "");
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenColumns; ++col) {
        if (local.At(row, col).character != '#') continue;
        EXPECT_TRUE(row >= 8 && row <= 15 && col >= 20 && col <= 67) << row << "," << col;
        EXPECT_EQ(local.At(row, col).attribute, 0xCF);
      }
    }
  }
}

TEST(ReportFrameworkFailure, EndsTheProgramEvenWhenTheLogCannotBeWritten) {
  RemoteSession session;
  std::filesystem::create_directory(session.directory.Path() / "WICKER.ERR");
  EXPECT_EQ(ReportAndExitCode(session.door, 53, 0), kExitDoorFailed);
}

TEST(ScreenFailureHandler, AFailingSendEndsThroughTheErrorLog) {
  RecordingSession session;
  session.line.failSends = true;
  try {
    WriteText(session.door, "lost", {.fg = 7, .row = 1, .col = 1});
    FAIL() << "WriteText returned";
  } catch (const DoorEnded& ended) {
    EXPECT_EQ(ended.exitCode, kExitDoorFailed);
  }
  EXPECT_EQ(session.directory.Read("WICKER.ERR"),
            "Wickerbay: ERROR #  57  in Line 0  ON 12-22-2026 AT 10:00:02\r\n");
}

TEST(ScreenFailureHandler, EveryOperationThatSendsReportsItsFailure) {
  const std::function<void(Door&)> operations[] = {
      [](Door& door) { ClearScreen(door, 0); },
      [](Door& door) { NewLines(door, 1); },
  };
  for (const auto& operation : operations) {
    RecordingSession session;
    session.line.failSends = true;
    EXPECT_THROW(operation(session.door), DoorEnded);
    EXPECT_NE(session.directory.Read("WICKER.ERR").find("#  57 "), std::string::npos);
  }
}

TEST(ScreenFailureHandler, TheEndOfTheDoorPassesThrough) {
  RecordingSession session;
  session.line.endDoorOnSend = true;
  try {
    WriteText(session.door, "bye", {.fg = 7, .row = 1, .col = 1});
    FAIL() << "WriteText returned";
  } catch (const DoorEnded& ended) {
    EXPECT_EQ(ended.exitCode, kExitDoorDone);
  }
  EXPECT_FALSE(session.directory.Exists("WICKER.ERR"));
}

}  // namespace
}  // namespace quorax
