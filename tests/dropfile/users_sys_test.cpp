#include "dropfile/users_sys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/process/failure.h"
#include "tests/dropfile/pcboard_fixtures.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/screen_text.h"
#include "tests/harness/test_platform.h"

namespace quorax {
namespace {

using testing::ExitCodeOf;
using testing::FailureOf;
using testing::Int16Bytes;
using testing::NulPadded;
using testing::Patched;
using testing::PcbDat;
using testing::RecordBuilder;
using testing::TestSession;
using testing::TypicalPcbSys;
using testing::TypicalUserRecord;
using testing::TypicalUsersFile;
using testing::TypicalUsersSys;

class UsersSysTest : public ::testing::Test, protected testing::PcboardCall {
 protected:
  UsersSysTest() {
    caller.DropFilePath = Path("USERS.SYS");
    WriteCall(TypicalUsersSys().Bytes());
  }

  void WriteCall(const std::string& usersSys) {
    session.directory.Write("USERS.SYS", usersSys);
    session.directory.Write("PCBOARD.SYS", TypicalPcbSys().Text(80, " EN ").Bytes());
    session.directory.Write("PCBOARD.DAT", PcbDat(Path("USERS")));
    session.directory.Write("USERS", TypicalUsersFile());
  }
  // A write-back of a call in which nothing changed: the time counts as the status line left
  // them at the start.
  void WriteBackUnchanged() {
    session.door.state.MinutesLeft = caller.TimeLeft;
    caller.MinutesOnline = 5;
    WriteUsersSys(session.door);
  }
  // Runs the reader, which must end the program; its exit code.
  int ReaderExitCode() {
    return ExitCodeOf([&] { ReadUsersSys(session.door, session.door.caller.DropFilePath); });
  }
};

TEST_F(UsersSysTest, ReadsTheCallFromAllFourFiles) {
  session.directory.Write("USERS",
                          TypicalUserRecord('a').Bytes() +
                              TypicalUserRecord().Text(25, "ELSEWHERE").Byte(107, 99).Bytes());
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.DropFileType, 2);
  // PCBOARD.SYS, without the fields only its own reader takes.
  EXPECT_EQ(caller.BaudRate, "2400");
  EXPECT_EQ(caller.PortRate, "19200");
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.UserRecord, 2);
  EXPECT_EQ(caller.LogonTime, "14:32");
  EXPECT_EQ(caller.TimeLeft, 45);
  EXPECT_EQ(caller.NodeNumber, 2);
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.MinutesOnline, 0);
  EXPECT_EQ(caller.Language, "");
  // The users file gives only its dates.
  EXPECT_EQ(caller.LastCallDate, "12-21-96");
  EXPECT_EQ(caller.LastScanDate, "961220");
  EXPECT_EQ(caller.ExpirationDate, "970301");
  EXPECT_EQ(caller.PcbUserRecord.size(), 400u);
  // USERS.SYS.
  EXPECT_EQ(caller.UsersSysVersion, 1500);
  EXPECT_EQ(caller.FullName, "JOHN SMITH");
  EXPECT_EQ(caller.City, "DALLAS, TX");
  EXPECT_EQ(caller.Password, "SECRET");
  EXPECT_EQ(caller.DataPhone, std::string("214-555-0101\0\0", 14));
  EXPECT_EQ(caller.HomePhone, std::string("214-555-0199\0", 13));
  EXPECT_EQ(caller.ExpertMode, "Y");
  EXPECT_EQ(caller.Protocol, "Z");
  EXPECT_EQ(caller.SecurityLevel, 20);
  EXPECT_EQ(caller.TimesOn, 57);
  EXPECT_EQ(caller.PageLength, 23);
  EXPECT_EQ(caller.Uploads, 12);
  EXPECT_EQ(caller.Downloads, 34);
  EXPECT_EQ(caller.DailyDownloadBytes, 100000);
  EXPECT_EQ(caller.Comment, "Likes ANSI");
  EXPECT_EQ(caller.ElapsedTime, 15);
  EXPECT_EQ(caller.LastConference, 3);
  EXPECT_EQ(caller.TotalDownloadBytes, 5000000);
  EXPECT_EQ(caller.TotalUploadBytes, 6000000);
  EXPECT_EQ(caller.DeleteFlag, 0);
  EXPECT_EQ(caller.MessagesLeft, 99);
  EXPECT_EQ(caller.Alias, "JS");
  EXPECT_EQ(caller.UsersSysRecord.size(), 285u);
}

TEST_F(UsersSysTest, ExpertModeIsYOnlyForTheByteOne) {
  for (const int expert : {0, 1, 2, int{'1'}}) {
    WriteCall(TypicalUsersSys().Byte(140, static_cast<uint8_t>(expert)).Bytes());
    ReadUsersSys(session.door, session.door.caller.DropFilePath);
    EXPECT_EQ(caller.ExpertMode, expert == 1 ? "Y" : "N") << expert;
  }
}

struct VersionCase {
  int16_t version;
  std::size_t fileLength;
  std::size_t recordLength;
  const char* alias;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
  *out << "version " << c.version << " length " << c.fileLength;
}

class UsersSysVersionTest : public UsersSysTest,
                            public ::testing::WithParamInterface<VersionCase> {};

TEST_P(UsersSysVersionTest, TheVersionChoosesTheRecordLength) {
  const VersionCase& c = GetParam();
  WriteCall(TypicalUsersSys(1500).Int16(0, c.version).Bytes().substr(0, c.fileLength));
  caller.Alias = "KEEP";
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.UsersSysVersion, c.version);
  EXPECT_EQ(caller.UsersSysRecord.size(), c.recordLength);
  EXPECT_EQ(caller.Alias, c.alias);
}

INSTANTIATE_TEST_SUITE_P(Cases, UsersSysVersionTest,
                         ::testing::Values(VersionCase{1499, 285, 258, "KEEP"},
                                           VersionCase{1499, 258, 258, "KEEP"},
                                           VersionCase{1500, 285, 285, "JS"},
                                           VersionCase{2000, 285, 285, "JS"},
                                           VersionCase{-1, 285, 258, "KEEP"}));

struct AliasFlagCase {
  uint8_t flag;
  const char* alias;
};

void PrintTo(const AliasFlagCase& c, std::ostream* out) {
  *out << "flag " << int{c.flag};
}

class AliasFlagTest : public UsersSysTest, public ::testing::WithParamInterface<AliasFlagCase> {};

TEST_P(AliasFlagTest, OnlyTheCharacterZeroMeansNoAlias) {
  WriteCall(TypicalUsersSys().Byte(258, GetParam().flag).Bytes());
  caller.Alias = "KEEP";
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.Alias, GetParam().alias);
}

INSTANTIATE_TEST_SUITE_P(Cases, AliasFlagTest,
                         ::testing::Values(AliasFlagCase{'0', ""}, AliasFlagCase{0, "JS"},
                                           AliasFlagCase{'1', "JS"}, AliasFlagCase{' ', "JS"}));

TEST_F(UsersSysTest, NulsInsideATextBecomeBlanks) {
  WriteCall(TypicalUsersSys()
                .Text(40, NulPadded(std::string("\0AB\0CD", 6), 26))
                .Text(259, NulPadded(std::string(" J\0S ", 5), 26))
                .Bytes());
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.FullName, "AB CD");
  EXPECT_EQ(caller.Alias, "J S");
}

TEST_F(UsersSysTest, AShortFileReadsAsZeroBytes) {
  WriteCall(TypicalUsersSys().Bytes().substr(0, 200));
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.Comment, "Likes ANSI");
  EXPECT_EQ(caller.ElapsedTime, 0);
  EXPECT_EQ(caller.TotalUploadBytes, 0);
  EXPECT_EQ(caller.MessagesLeft, 0);
  EXPECT_EQ(caller.Alias, "");
  EXPECT_EQ(caller.UsersSysRecord.size(), 285u);
}

TEST_F(UsersSysTest, AMissingUsersSysIsFileNotFound) {
  std::remove(Path("USERS.SYS").c_str());
  EXPECT_EQ(FailureOf([&] { ReadUsersSys(session.door, session.door.caller.DropFilePath); }).code,
            failure_code::kFileNotFound);
  EXPECT_FALSE(session.directory.Exists("USERS.SYS"));
}

TEST_F(UsersSysTest, AnUnreadablePcboardSysEndsTheProgramWithAMessage) {
  for (const bool missing : {true, false}) {
    TestSession local;
    local.door.caller.DropFilePath = (local.directory.Path() / "USERS.SYS").string();
    local.directory.Write("USERS.SYS", TypicalUsersSys().Bytes());
    if (!missing) local.directory.Write("PCBOARD.SYS", TypicalPcbSys().Bytes().substr(0, 127));
    local.console.LocalLocate(5, 10, 1);
    local.console.LocalColour(14, 1);
    EXPECT_EQ(ExitCodeOf([&] { ReadUsersSys(local.door, local.door.caller.DropFilePath); }),
              kExitDoorFailed);
    EXPECT_EQ(local.keys.BellCount(), 1);
    EXPECT_EQ(testing::ScreenRows(local.console.Screen())[4],
              std::string(9, ' ') + "Error reading PCBOARD.SYS");
    EXPECT_EQ(local.console.Screen().At(5, 10).attribute, MakeAttribute(14, 1));
    EXPECT_GE(local.clock.Now(), std::chrono::seconds(4));
    EXPECT_EQ(local.line.Sent(), "");
    EXPECT_EQ(local.door.caller.DropFileType, 2);
  }
}

TEST_F(UsersSysTest, ABlankConnectSpeedEndsTheProgramWithoutAWord) {
  session.directory.Write("PCBOARD.SYS", TypicalPcbSys().Text(18, "     ").Bytes());
  EXPECT_EQ(ReaderExitCode(), kExitDoorFailed);
  EXPECT_EQ(session.keys.BellCount(), 0);
  for (const std::string& row : testing::ScreenRows(session.console.Screen())) EXPECT_EQ(row, "");
  EXPECT_EQ(Read("USERS.SYS"), TypicalUsersSys().Bytes());
}

// USERS.SYS as an unchanged call writes it back: the write mark, the time of the write-back,
// the day number of the expiration date, two cleared counts and the alias padded with blanks.
std::string UnchangedUsersSys() {
  return TypicalUsersSys()
      .Byte(39, 1)
      .Text(134, "10:00 ")
      .Int32(250, 0)
      .Int32(254, 0)
      .Text(259, "JS" + std::string(24, ' '))
      .Bytes();
}

TEST_F(UsersSysTest, AnUnchangedCallWritesBackWhatTheReaderTook) {
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  WriteBackUnchanged();
  EXPECT_EQ(Read("USERS.SYS"), UnchangedUsersSys());
  // The language bytes stay as read; the other PCBOARD.SYS fields come back unchanged.
  EXPECT_EQ(Read("PCBOARD.SYS"), TypicalPcbSys().Text(80, " EN ").Bytes());
  // The users file takes the USERS.SYS values, phone NULs included.
  const std::string userRecord = TypicalUserRecord()
                                     .Text(61, std::string("214-555-0101\0", 13))
                                     .Text(74, std::string("214-555-0199\0", 13))
                                     .Text(123, "Likes ANSI" + std::string(20, ' '))
                                     .Bytes();
  EXPECT_EQ(Read("USERS"),
            TypicalUserRecord('a').Bytes() + userRecord + TypicalUserRecord('c').Bytes());
}

TEST_F(UsersSysTest, AnOlderVersionWritesItsShorterRecord) {
  const std::string original = TypicalUsersSys(1500).Int16(0, 1499).Bytes();
  WriteCall(original);
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  caller.Alias = "CHANGED";
  WriteBackUnchanged();
  const std::string written = Read("USERS.SYS");
  ASSERT_EQ(written.size(), 285u);
  EXPECT_EQ(written.substr(258), original.substr(258));
  EXPECT_EQ(written.substr(0, 258),
            Patched(UnchangedUsersSys(), 0, Int16Bytes(1499)).substr(0, 258));
}

TEST_F(UsersSysTest, TheSysopsChangesLandAtTheirOffsets) {
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  caller.SecurityLevel = 100;
  caller.LocalDisplay = 0;
  caller.PageBell = -1;
  caller.Alias = "NEWALIAS";
  caller.MinutesOnline = 12;
  session.door.state.TimeAdjust = -10;
  session.door.state.MinutesLeft = 55;
  session.clock.Advance(std::chrono::minutes(75));
  WriteUsersSys(session.door);

  const std::string usersSys = RecordBuilder(285, '\0')
                                   .Text(0, UnchangedUsersSys())
                                   .Text(134, "11:15 ")
                                   .Int16(145, 100)
                                   .Int16(220, 5)
                                   .Text(259, "NEWALIAS" + std::string(18, ' '))
                                   .Bytes();
  EXPECT_EQ(Read("USERS.SYS"), usersSys);
  std::string pcbSys = Patched(TypicalPcbSys().Text(80, " EN ").Bytes(), 0, " 0 0-1-1");
  pcbSys = Patched(Patched(pcbSys, 54, Int16Bytes(12)), 109, Int16Bytes(55));
  EXPECT_EQ(Read("PCBOARD.SYS"), pcbSys);
  EXPECT_EQ(static_cast<uint8_t>(Read("USERS")[400 + 107]), 100);
}

struct OverflowCase {
  const char* name;
  int32_t securityLevel;
  int16_t pageLength;
  int16_t deleteFlag;
};

void PrintTo(const OverflowCase& c, std::ostream* out) {
  *out << c.name;
}

class UsersSysOverflowTest : public UsersSysTest,
                             public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(UsersSysOverflowTest, LeavesAllThreeFilesUnchanged) {
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  caller.SecurityLevel = GetParam().securityLevel;
  caller.PageLength = GetParam().pageLength;
  caller.DeleteFlag = GetParam().deleteFlag;
  caller.LocalDisplay = 0;
  EXPECT_EQ(FailureOf([&] { WriteBackUnchanged(); }).code, failure_code::kOverflow);
  EXPECT_EQ(Read("USERS"), TypicalUsersFile());
  EXPECT_EQ(Read("PCBOARD.SYS"), TypicalPcbSys().Text(80, " EN ").Bytes());
  EXPECT_EQ(Read("USERS.SYS"), TypicalUsersSys().Bytes());
}

INSTANTIATE_TEST_SUITE_P(Cases, UsersSysOverflowTest,
                         ::testing::Values(OverflowCase{"Level256", 256, 23, 0},
                                           OverflowCase{"PageLength256", 20, 256, 0},
                                           OverflowCase{"DeleteFlag256", 20, 23, 256}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(UsersSysTest, AMissingUsersRecordIsNotWritten) {
  session.directory.Write("PCBOARD.SYS", TypicalPcbSys().Int16(23, 0).Bytes());
  const std::string usersSysRead = Read("USERS.SYS");
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  EXPECT_TRUE(caller.PcbUserRecord.empty());
  EXPECT_EQ(caller.ExpirationDate, "");
  caller.SecurityLevel = 300;  // fits the int16 of USERS.SYS; no byte of the users file holds it
  WriteBackUnchanged();
  EXPECT_EQ(Read("USERS"), TypicalUsersFile());
  const std::string usersSys = Read("USERS.SYS");
  EXPECT_EQ(usersSys.substr(145, 2), Int16Bytes(300));
  EXPECT_EQ(usersSys.substr(222, 2), usersSysRead.substr(222, 2));
  EXPECT_NE(usersSys.substr(222, 2), Int16Bytes(0));
}

TEST_F(UsersSysTest, TheExpirationDayNumberLandsAtItsOffset) {
  ReadUsersSys(session.door, session.door.caller.DropFilePath);
  caller.ExpirationDate = "960301";
  WriteBackUnchanged();
  EXPECT_EQ(Read("USERS.SYS").substr(222, 2), Int16Bytes(35124));
}

}  // namespace
}  // namespace quorax
