#include "dropfile/userinfo.h"

#include <gtest/gtest.h>

#include "dropfile/doorsys.h"
#include "tests/dropfile/text_format_fixture.h"

namespace quorax::testing {
namespace {

using C = CallerInfo;

std::vector<std::string> UserInfoLines() {
  return CrLfLines(FixtureBytes("userinfo_remote.dat"));
}
std::vector<std::string> DoorSysLines() {
  return CrLfLines(FixtureBytes("doorsys_remote.sys"));
}

// A USERINFO.DAT drop file with the DOOR.SYS the BBS wrote beside it, read as start-up reads
// them: DOOR.SYS first, then USERINFO.DAT over it.
struct UserInfoSession : TestSession {
  UserInfoSession(const std::vector<std::string>& userInfo,
                  const std::vector<std::string>& doorSys) {
    directory.Write("DOOR.SYS", CrLfText(doorSys));
    door.caller.DropFilePath = directory.Write("USERINFO.DAT", CrLfText(userInfo));
  }
  UserInfoSession() : UserInfoSession(UserInfoLines(), DoorSysLines()) {}

  UserInfoSession& Read() {
    ReadDoorSys(door, DoorSysBesideUserInfo(door.caller.DropFilePath));
    ReadUserInfo(door, door.caller.DropFilePath);
    return *this;
  }
  std::vector<std::string> WrittenLines() const {
    return CrLfLines(directory.Read("USERINFO.DAT"));
  }
};

TEST(ReadUserInfo, RemoteCallFillsItsFieldsOverDoorSys) {
  UserInfoSession session;
  session.Read();
  const FieldValue expected[] = {
      {"DropFileType", &C::DropFileType, "8"},
      {"FullName", &C::FullName, "JOHN SMITH"},
      {"BaudRate", &C::BaudRate, "2400"},
      {"CallInfoLine27", &C::CallInfoLine27, "8"},
      {"AnsiNgText", &C::AnsiNgText, "GR"},
      {"ErrorCorrecting", &C::ErrorCorrecting, "1"},
      {"CallInfoLine11", &C::CallInfoLine11, "14:32 03/14/88"},
      {"LogonTime", &C::LogonTime, "14:32"},
      {"LogonMinute", &C::LogonMinute, "872"},
      {"CallInfoLine10", &C::CallInfoLine10, "03/14/88"},
      {"TimeLeft", &C::TimeLeft, "45"},
      {"UserInfoLine9", &C::UserInfoLine9, "C:\\BBS\\MSGS\\"},
      {"LastConference", &C::LastConference, "3"},
      {"UserInfoLine11", &C::UserInfoLine11, "0"},
      {"UserInfoLine12", &C::UserInfoLine12, "ANSI"},
      {"UserInfoLine13", &C::UserInfoLine13, "1"},
      {"CallInfoLine36", &C::CallInfoLine36, "1"},
      {"Alias", &C::Alias, "JOHNNY"},
      {"UserInfoLine16", &C::UserInfoLine16, "Springfield"},
      {"UserInfoLine17", &C::UserInfoLine17, "100"},
      {"UserInfoLine18", &C::UserInfoLine18, "200"},
      {"LastScanDate", &C::LastScanDate, "03/10/88"},
      // From the DOOR.SYS beside it.
      {"ComPort", &C::ComPort, "2"},
      {"SecurityLevel", &C::SecurityLevel, "110"},
      {"MainPath", &C::MainPath, "C:\\BBS\\"},
  };
  ExpectFields(session.door, expected);
}

TEST(ReadUserInfo, ItsLinesReplaceWhatDoorSysGave) {
  std::vector<std::string> userInfo = UserInfoLines();
  userInfo[0] = "JOHN Q SMITH";
  userInfo[4] = "N";
  userInfo[5] = "09:05";
  userInfo[7] = "30";
  userInfo[14] = "JQ";
  UserInfoSession session(userInfo, DoorSysLines());
  session.Read();
  const FieldValue expected[] = {
      {"FullName", &C::FullName, "JOHN Q SMITH"},
      {"ErrorCorrecting", &C::ErrorCorrecting, "0"},
      {"LogonTime", &C::LogonTime, "09:05"},
      {"LogonMinute", &C::LogonMinute, "545"},
      {"TimeLeft", &C::TimeLeft, "30"},
      {"Alias", &C::Alias, "JQ"},
      {"SecondsLeftText", &C::SecondsLeftText, "2700"},
  };
  ExpectFields(session.door, expected);
}

// A DOOR.SYS port outside 1 to 15 leaves no port, but the speed is USERINFO.DAT's own line.
TEST(ReadUserInfo, LocalPortOfDoorSysLeavesTheSpeedToUserInfo) {
  UserInfoSession session(UserInfoLines(), WithLine(DoorSysLines(), 1, "COM16"));
  session.Read();
  EXPECT_EQ(session.door.caller.ComPort, 0);
  EXPECT_EQ(session.door.caller.BaudRate, "2400");
}

TEST(ReadUserInfo, LocalCallKeepsTheLocalSpeed) {
  UserInfoSession session(WithLine(UserInfoLines(), 2, "LOCAL"),
                          WithLine(DoorSysLines(), 1, "COM0:"));
  session.Read();
  EXPECT_EQ(session.door.caller.ComPort, 0);
  EXPECT_EQ(session.door.caller.LocalMode, 1);
  EXPECT_EQ(session.door.caller.BaudRate, "LOCAL");
}

TEST(ReadUserInfo, ShortFileLeavesTheMissingLinesEmpty) {
  std::vector<std::string> userInfo = UserInfoLines();
  userInfo.resize(8);
  UserInfoSession session(userInfo, DoorSysLines());
  session.Read();
  EXPECT_EQ(session.door.caller.TimeLeft, 45);
  EXPECT_EQ(session.door.caller.Alias, "");
  EXPECT_EQ(session.door.caller.LastScanDate, "");
}

TEST(ReadUserInfo, LinesAfterTheNineteenthAndLineFeedEndsAreHandled) {
  std::string bytes;
  for (const std::string& line : UserInfoLines()) bytes += line + "\n";
  bytes += "EXTRA\n";
  TestSession session;
  session.door.caller.DropFilePath = session.directory.Write("USERINFO.DAT", bytes);
  ReadUserInfo(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(session.door.caller.LastScanDate, "03/10/88");
  EXPECT_EQ(session.door.caller.TimeLeft, 45);
}

TEST(ReadUserInfo, MissingFilesFailWithTheirLocations) {
  {
    UserInfoSession session;
    std::filesystem::remove(session.directory.Path() / "DOOR.SYS");
    const Failure failure = FailureOf([&] { session.Read(); });
    EXPECT_EQ(failure.code, failure_code::kFileNotFound);
    EXPECT_EQ(failure.line, 30);
  }
  {
    UserInfoSession session;
    std::filesystem::remove(session.door.caller.DropFilePath);
    const Failure failure = FailureOf([&] { session.Read(); });
    EXPECT_EQ(failure.code, failure_code::kFileNotFound);
    EXPECT_EQ(failure.line, 75);
    EXPECT_EQ(session.door.caller.FullName, "JOHN SMITH");  // DOOR.SYS was read
  }
}

TEST(DoorSysBesideUserInfo, ReplacesTheFileName) {
  EXPECT_EQ(DoorSysBesideUserInfo("/bbs/node1/USERINFO.DAT"), "/bbs/node1/DOOR.SYS");
  EXPECT_EQ(DoorSysBesideUserInfo("USERINFO.DAT"), "DOOR.SYS");
}

TEST(ReadUserInfo, FindsLowerCaseFilesOfALinuxBbs) {
  TestSession session;
  session.directory.Write("door.sys", CrLfText(DoorSysLines()));
  session.directory.Write("userinfo.dat", CrLfText(UserInfoLines()));
  const std::string userInfoPath = session.directory.Path() / "USERINFO.DAT";
  ReadDoorSys(session.door, DoorSysBesideUserInfo(userInfoPath));
  ReadUserInfo(session.door, userInfoPath);
  EXPECT_EQ(session.door.caller.SecurityLevel, 110);
  EXPECT_EQ(session.door.caller.Alias, "JOHNNY");
}

TEST(WriteUserinfoDat, UnchangedSessionGivesBackTheFileAsRead) {
  UserInfoSession session;
  session.Read();
  session.door.state.MinutesLeft = session.door.caller.TimeLeft;
  WriteUserinfoDat(session.door);
  EXPECT_EQ(session.WrittenLines(), UserInfoLines());
}

TEST(WriteUserinfoDat, WritesOnlyUserInfoWithTheMinutesLeft) {
  UserInfoSession session;
  session.Read();
  const std::string doorSys = session.directory.Read("DOOR.SYS");
  session.door.state.MinutesLeft = 55;
  session.door.caller.SecurityLevel = 255;  // DOOR.SYS does not go back
  WriteUserinfoDat(session.door);
  const std::vector<std::string> written = session.WrittenLines();
  EXPECT_EQ(DifferingLines(UserInfoLines(), written), std::vector<std::size_t>{8});
  EXPECT_EQ(written[7], "55");
  EXPECT_EQ(session.directory.Read("DOOR.SYS"), doorSys);
}

TEST(WriteUserinfoDat, ErrorCorrectionGoesBackAsYesOrNo) {
  for (const char* line : {"Y", "N", "y"}) {
    UserInfoSession session(WithLine(UserInfoLines(), 5, line), DoorSysLines());
    session.Read();
    WriteUserinfoDat(session.door);
    EXPECT_EQ(session.WrittenLines()[4], std::string(line) == "Y" ? "Y" : "N") << line;
  }
}

}  // namespace
}  // namespace quorax::testing
