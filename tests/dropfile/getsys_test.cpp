#include "dropfile/getsys.h"
#include "dropfile/reader_steps.h"

#include <gtest/gtest.h>

#include "dropfile/putsys.h"
#include "platform/process/failure.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/test_platform.h"

namespace quorax {
namespace {

using testing::TestSession;

TEST(DropFileKindOf, ChoosesTheReaderByTheEndOfThePath) {
  const struct {
    const char* path;
    DropFileKind kind;
  } cases[] = {
      {"C:\\PCB\\PCBOARD.SYS", DropFileKind::kPcboardSys},
      {"/bbs/node1/pcboard.sys", DropFileKind::kPcboardSys},
      {"USERS.SYS", DropFileKind::kUsersSys},
      {"/bbs/Door.Sys", DropFileKind::kDoorSys},
      {"/bbs/node1/DOOR32.SYS", DropFileKind::kDoor32Sys},
      {"door32.sys", DropFileKind::kDoor32Sys},
      {"CALLINFO.BBS", DropFileKind::kCallInfoBbs},
      {"/bbs/DORINFO1.DEF", DropFileKind::kDorInfoDef},
      {"DORINFO.DEF", DropFileKind::kDorInfoDef},
      {"SFDOORS.DAT", DropFileKind::kSfDoorsDat},
      {"USERINFO.DAT", DropFileKind::kUserInfoDat},
      {"GTUSER.BBS", DropFileKind::kGtUserBbs},
      {"TRIBBS.SYS", DropFileKind::kTriBbsSys},
      {"CHAIN.TXT", DropFileKind::kUnknown},
      {"", DropFileKind::kUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(DropFileKindOf(c.path), c.kind) << c.path;
}

TEST(CompleteCallerInfo, TakesTheFirstWordAndLocalModeFromTheSpeed) {
  CallerInfo caller;
  caller.FullName = "JOHN SMITH";
  caller.BaudRate = "LOCAL";
  CompleteCallerInfo(caller);
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.LocalMode, 1);

  CallerInfo oneWord;
  oneWord.FullName = "SYSOP";
  oneWord.BaudRate = "Local";
  oneWord.LocalMode = 1;
  CompleteCallerInfo(oneWord);
  EXPECT_EQ(oneWord.FirstName, "");
  EXPECT_EQ(oneWord.LocalMode, 0);
}

TEST(ReadDropFile, AMissingDropFileIsReportedAndLogged) {
  TestSession session(testing::DateTime{1996, 3, 1, 14, 32, 5});
  session.door.caller.DropFilePath = "DOOR.SYS";
  try {
    ReadDropFile(session.door, DropFileKind::kDoorSys, {});
    FAIL() << "the door went on";
  } catch (const DoorEnded& ended) {
    EXPECT_EQ(ended.exitCode, kExitDoorFailed);
  }
  EXPECT_EQ(session.door.caller.DropFileType, 3);
  EXPECT_EQ(session.console.Screen().RowText(20).substr(19, 31), "File not found  Aborting.......");
  EXPECT_EQ(session.directory.Read("WICKER.ERR"),
            "Wickerbay: ERROR #  53  in Line 30  ON 03-01-1996 AT 14:32:11\r\n");
  EXPECT_TRUE(session.line.Sent().empty());
}

TEST(RequireDropFile, ShowsTheMissingFileLocallyAndWaitsForAKey) {
  TestSession session;
  session.keys.Press(std::chrono::milliseconds(1500), "x");
  try {
    RequireDropFile(session.door, "", 40);
    FAIL() << "an empty path passed";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, 53);
    EXPECT_EQ(failure.line, 40);
  }
  const ScreenBuffer& screen = session.console.Screen();
  EXPECT_EQ(screen.RowText(19).substr(19, 27), "Error reading System File!!");
  EXPECT_EQ(screen.At(19, 20).attribute, 0x0C);
  EXPECT_EQ(session.keys.BellCount(), 1);
  EXPECT_EQ(session.clock.Now(), std::chrono::milliseconds(1500));
}

TEST(ReadDropFile, UserInfoReadsTheDoorSysBesideItFirst) {
  TestSession session;
  session.directory.Write("node/door.sys", "COM1:\r\n2400\r\n8\r\n3\r\n");
  session.directory.Write("node/userinfo.dat", "JOHN SMITH\r\n9600\r\n");
  session.door.caller.DropFilePath = "node/userinfo.dat";
  ReadDropFile(session.door, DropFileKind::kUserInfoDat, {});
  EXPECT_EQ(session.door.caller.DropFilePath, "node/userinfo.dat");
  EXPECT_EQ(session.door.caller.DropFileType, 8);
  EXPECT_EQ(session.door.caller.NodeNumber, 3);
  EXPECT_EQ(session.door.caller.FullName, "JOHN SMITH");
  EXPECT_EQ(session.door.caller.BaudRate, "9600");
}

TEST(RunDropFileReader, AFailingDoorSysBesideUserInfoLeavesTheDropFilePathAlone) {
  TestSession session;
  session.directory.Write("node/userinfo.dat", "JOHN SMITH\r\n9600\r\n");
  session.door.caller.DropFilePath = "node/userinfo.dat";
  const Failure failure =
      testing::FailureOf([&] { RunDropFileReader(session.door, DropFileKind::kUserInfoDat, {}); });
  EXPECT_EQ(failure.code, failure_code::kFileNotFound);
  EXPECT_EQ(failure.line, 30);
  EXPECT_EQ(session.door.caller.DropFilePath, "node/userinfo.dat");
}

TEST(ReadDropFile, GtUserTakesPortAndNodeFromTheConfiguration) {
  const struct {
    GtUserConfiguration configuration;
    int16_t port;
    int16_t node;
  } cases[] = {
      {{"2", "5"}, 2, 5},
      {{}, 1, 1},
      {{"0", "0"}, 1, 1},
      {{"QUORAX.DAT", std::nullopt}, 1, 1},
  };
  for (const auto& c : cases) {
    TestSession session;
    session.directory.Write("GTUSER.BBS",
                            "A JOHN SMITH X 2400,2400 ANSI 01/01/96 60 45 X X 10:00\r\n");
    session.door.caller.DropFilePath = "GTUSER.BBS";
    ReadDropFile(session.door, DropFileKind::kGtUserBbs, c.configuration);
    EXPECT_EQ(session.door.caller.ComPort, c.port);
    EXPECT_EQ(session.door.caller.NodeNumber, c.node);
  }
}

TEST(WriteDropFile, GtUserAndLocalCallsWriteNothing) {
  for (int16_t type : {0, 9}) {
    TestSession session;
    session.door.caller.DropFilePath = "GTUSER.BBS";
    session.door.caller.DropFileType = type;
    WriteDropFile(session.door);
    EXPECT_FALSE(session.directory.Exists("GTUSER.BBS"));
  }
}

TEST(WriteDropFile, AFileThatCannotBeWrittenIsReported) {
  TestSession session;
  session.door.caller.DropFilePath = "missing/DOOR.SYS";
  session.door.caller.DropFileType = 3;
  EXPECT_THROW(WriteDropFile(session.door), DoorEnded);
  EXPECT_NE(session.directory.Read("WICKER.ERR").find("ERROR #  76  in Line 0"), std::string::npos);
}

}  // namespace
}  // namespace quorax
