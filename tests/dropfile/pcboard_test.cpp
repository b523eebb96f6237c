#include "dropfile/pcboard.h"

#include <gtest/gtest.h>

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
using testing::Patched;
using testing::PcbDat;
using testing::RecordBuilder;
using testing::TestSession;
using testing::TypicalPcbSys;
using testing::TypicalUserRecord;
using testing::TypicalUsersFile;

class PcboardSysTest : public ::testing::Test, protected testing::PcboardCall {
 protected:
  PcboardSysTest() { WriteCall(TypicalPcbSys().Bytes()); }

  void WriteCall(const std::string& pcbSys, const std::string& sysopLine = "0") {
    caller.DropFilePath = session.directory.Write("PCBOARD.SYS", pcbSys);
    session.directory.Write("PCBOARD.DAT", PcbDat(Path("USERS"), sysopLine));
    session.directory.Write("USERS", TypicalUsersFile());
  }
  // A write-back of a call in which nothing changed: the minutes left are those at the start.
  void WriteBackUnchanged() {
    session.door.state.MinutesLeft = caller.TimeLeft;
    WritePcboardSys(session.door);
  }
  Failure ReadFailure() {
    return FailureOf([&] { ReadPcboardSys(session.door, session.door.caller.DropFilePath); });
  }
};

TEST_F(PcboardSysTest, ReadsTheDropFileOfARemoteCall) {
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.DropFileType, 1);
  EXPECT_EQ(caller.LocalDisplay, -1);
  EXPECT_EQ(caller.PrinterOn, 0);
  EXPECT_EQ(caller.PageBell, 0);
  EXPECT_EQ(caller.CallerAlarm, -1);
  EXPECT_EQ(caller.SysopFlag, "N");
  EXPECT_EQ(caller.ErrorCorrecting, 1);
  EXPECT_EQ(caller.GraphicsMode, "Y");
  EXPECT_EQ(caller.AnsiColor, -1);
  EXPECT_EQ(caller.NodeChat, "U");
  EXPECT_EQ(caller.PortRate, "19200");
  EXPECT_EQ(caller.BaudRate, "2400");
  EXPECT_EQ(caller.UserRecord, 2);
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.Password, "SECRET");
  EXPECT_EQ(caller.LogonMinute, 872);
  EXPECT_EQ(caller.MinutesOnline, 5);
  EXPECT_EQ(caller.LogonTime, "14:32");
  EXPECT_EQ(caller.TimeAllowed, 60);
  EXPECT_EQ(caller.AllowedBytes, 2048 * 1024);
  EXPECT_EQ(caller.Conference, "3");
  EXPECT_EQ(caller.Language, "ENG ");
  EXPECT_EQ(caller.FullName, "JOHN SMITH");
  EXPECT_EQ(caller.TimeLeft, 45);
  EXPECT_EQ(caller.NodeNumber, 2);
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.UsersPath, Path("USERS"));
  EXPECT_EQ(caller.CallerLogPath, "CALLER");
  EXPECT_EQ(caller.PcbSysRecord.size(), 128u);
}

TEST_F(PcboardSysTest, ReadsTheCallersUsersFileRecord) {
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.City, "DALLAS, TX");
  EXPECT_EQ(caller.DataPhone, "214-555-0101");
  EXPECT_EQ(caller.HomePhone, "214-555-0199");
  EXPECT_EQ(caller.LastCallDate, "12-21-96");
  EXPECT_EQ(caller.ExpertMode, "Y");
  EXPECT_EQ(caller.Protocol, "Z");
  EXPECT_EQ(caller.LastScanDate, "961220");
  EXPECT_EQ(caller.SecurityLevel, 20);
  EXPECT_EQ(caller.TimesOn, 57);
  EXPECT_EQ(caller.PageLength, 23);
  EXPECT_EQ(caller.Uploads, 12);
  EXPECT_EQ(caller.Downloads, 34);
  EXPECT_EQ(caller.Comment, "Likes ANSI and long calls     ");
  EXPECT_EQ(caller.ElapsedTime, 15);
  EXPECT_EQ(caller.ExpirationDate, "970301");
  EXPECT_EQ(caller.PcbUserRecord.size(), 400u);
}

TEST_F(PcboardSysTest, ReadsALocalCall) {
  WriteCall(testing::LocalPcbSys().Bytes());
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.BaudRate, "LOCAL");
  EXPECT_EQ(caller.PortRate, "Local");
  EXPECT_EQ(caller.ComPort, 0);
}

TEST_F(PcboardSysTest, TakesTheNodeByteWithoutAMinimum) {
  WriteCall(TypicalPcbSys().Byte(111, 0).Bytes());
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.NodeNumber, 0);
}

TEST_F(PcboardSysTest, OnlyADigitIsAPortNumber) {
  for (const char* port : {"0", "9", "A", " "}) {
    WriteCall(TypicalPcbSys().Text(125, port).Bytes());
    ReadPcboardSys(session.door, session.door.caller.DropFilePath);
    EXPECT_EQ(caller.ComPort, port[0] >= '0' && port[0] <= '9' ? port[0] - '0' : 0) << port;
  }
}

TEST_F(PcboardSysTest, OnlyMinusOneTurnsAFlagOn) {
  WriteCall(TypicalPcbSys().Text(0, " 1").Text(2, "-1").Text(9, "1 ").Text(11, "y").Bytes());
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.LocalDisplay, 0);
  EXPECT_EQ(caller.PrinterOn, -1);
  EXPECT_EQ(caller.ErrorCorrecting, 0);
  EXPECT_EQ(caller.GraphicsMode, "N");
  EXPECT_EQ(caller.AnsiColor, 0);
}

struct SysopFlagCase {
  const char* sysopByte;
  const char* line78;
  const char* flag;
};

void PrintTo(const SysopFlagCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.sysopByte)) << " line 78 "
       << ::testing::PrintToString(std::string(c.line78));
}

class SysopFlagTest : public PcboardSysTest, public ::testing::WithParamInterface<SysopFlagCase> {};

TEST_P(SysopFlagTest, ABlankSysopByteTakesTheConfiguredLevel) {
  WriteCall(TypicalPcbSys().Text(8, GetParam().sysopByte).Bytes(), GetParam().line78);
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.SysopFlag, GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(Cases, SysopFlagTest,
                         ::testing::Values(SysopFlagCase{" ", "-1", "X"},
                                           SysopFlagCase{" ", "  -1  ", "X"},
                                           SysopFlagCase{" ", "0", ""}, SysopFlagCase{" ", "", ""},
                                           SysopFlagCase{"N", "-1", "N"},
                                           SysopFlagCase{"N", "0", "N"}));

TEST_F(PcboardSysTest, ABlankConnectSpeedEndsTheProgramWithoutAWord) {
  WriteCall(TypicalPcbSys().Text(18, "     ").Bytes());
  std::remove(Path("PCBOARD.DAT").c_str());
  EXPECT_EQ(ExitCodeOf([&] { ReadPcboardSys(session.door, session.door.caller.DropFilePath); }),
            kExitDoorFailed);
  EXPECT_EQ(session.line.Sent(), "");
  for (const std::string& row : testing::ScreenRows(session.console.Screen())) EXPECT_EQ(row, "");
  EXPECT_EQ(session.clock.WaitCount(), 0);
}

TEST_F(PcboardSysTest, AMissingDropFileIsReportedAtItsLocation) {
  caller.DropFilePath = Path("NONE/PCBOARD.SYS");
  const Failure failure = ReadFailure();
  EXPECT_EQ(failure.code, failure_code::kFileNotFound);
  EXPECT_EQ(failure.line, 50);
  EXPECT_EQ(caller.DropFileType, 1);
}

TEST_F(PcboardSysTest, FindsTheFilesWhateverTheirLetterCase) {
  std::rename(Path("PCBOARD.SYS").c_str(), Path("pcboard.sys").c_str());
  std::rename(Path("PCBOARD.DAT").c_str(), Path("pcboard.dat").c_str());
  std::rename(Path("USERS").c_str(), Path("users").c_str());
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.FullName, "JOHN SMITH");
  EXPECT_EQ(caller.City, "DALLAS, TX");
}

TEST_F(PcboardSysTest, AMissingPcbDatIsFileNotFound) {
  std::remove(Path("PCBOARD.DAT").c_str());
  EXPECT_EQ(ReadFailure().code, failure_code::kFileNotFound);
}

TEST_F(PcboardSysTest, APcbDatShortOfItsLinesIsInputPastEnd) {
  session.directory.Write("PCBOARD.DAT", PcbDat(Path("USERS"), "0", 118));
  EXPECT_EQ(ReadFailure().code, failure_code::kInputPastEnd);
}

TEST_F(PcboardSysTest, ThePcbDatVariableIsUsedUnchanged) {
  session.dos.environment["PCBDAT"] = Path("CONFIG/PCBOARD.DAT");
  EXPECT_EQ(ReadFailure().code, failure_code::kPathNotFound);
  session.directory.Write("CONFIG/MAIN.DAT", PcbDat("ELSEWHERE"));
  session.dos.environment["PCBDAT"] = Path("CONFIG/PCBOARD.DAT");
  EXPECT_EQ(ReadFailure().code, failure_code::kFileNotFound);
  session.dos.environment["PCBDAT"] = Path("CONFIG/MAIN.DAT");
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.UsersPath, "ELSEWHERE");
}

TEST_F(PcboardSysTest, PcbDatLinesAreTakenWithTheirBlanks) {
  session.directory.Write("PCBOARD.DAT", PcbDat(" USERS "));
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.UsersPath, " USERS ");
}

// A users-file record that is not there: no file, a record number of 0 or below, a record
// past the end or cut short.
struct MissingRecordCase {
  const char* name;
  int16_t userRecord;
  std::size_t usersFileLength;  // bytes of the three-record file kept; 0 removes the file
};

void PrintTo(const MissingRecordCase& c, std::ostream* out) {
  *out << c.name;
}

class MissingUserRecordTest : public PcboardSysTest,
                              public ::testing::WithParamInterface<MissingRecordCase> {};

TEST_P(MissingUserRecordTest, LeavesTheFieldsEmptyAndTheFileAlone) {
  const MissingRecordCase& c = GetParam();
  WriteCall(TypicalPcbSys().Int16(23, c.userRecord).Bytes());
  const std::string usersFile = TypicalUsersFile().substr(0, c.usersFileLength);
  if (c.usersFileLength == 0) {
    std::remove(Path("USERS").c_str());
  } else {
    session.directory.Write("USERS", usersFile);
  }
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_TRUE(caller.PcbUserRecord.empty());
  EXPECT_EQ(caller.City, "");
  EXPECT_EQ(caller.LastCallDate, "");
  EXPECT_EQ(caller.SecurityLevel, 0);
  EXPECT_EQ(caller.ExpirationDate, "");

  caller.SecurityLevel = 300;  // not stored anywhere, so no overflow either
  WriteBackUnchanged();
  EXPECT_EQ(session.directory.Exists("USERS"), c.usersFileLength != 0);
  EXPECT_EQ(Read("USERS"), usersFile);
  EXPECT_EQ(Read("PCBOARD.SYS"), TypicalPcbSys().Int16(23, c.userRecord).Bytes());
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingUserRecordTest,
                         ::testing::Values(MissingRecordCase{"NoFile", 2, 0},
                                           MissingRecordCase{"RecordZero", 0, 1200},
                                           MissingRecordCase{"NegativeRecord", -1, 1200},
                                           MissingRecordCase{"PastTheEnd", 4, 1200},
                                           MissingRecordCase{"CutShort", 3, 1000}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A drop file that ends inside its record fails before any field is taken or PCBOARD.DAT is
// looked for, and stays as it was.
TEST_F(PcboardSysTest, ADropFileShorterThanItsRecordIsInputPastEnd) {
  for (const std::size_t length : {0u, 22u, 110u, 127u}) {
    TestSession call;
    const std::string shortFile = TypicalPcbSys().Bytes().substr(0, length);
    call.door.caller.DropFilePath = call.directory.Write("PCBOARD.SYS", shortFile);
    const Failure failure =
        FailureOf([&] { ReadPcboardSys(call.door, call.door.caller.DropFilePath); });
    EXPECT_EQ(failure.code, failure_code::kInputPastEnd) << length;
    EXPECT_EQ(failure.line, 0) << length;
    EXPECT_EQ(call.door.caller.DropFileType, 1);
    EXPECT_TRUE(call.door.caller.PcbSysRecord.empty());
    EXPECT_EQ(call.door.caller.BaudRate, "");
    EXPECT_EQ(call.door.caller.LocalDisplay, 0);
    EXPECT_EQ(call.directory.Read("PCBOARD.SYS"), shortFile);
  }
}

TEST_F(PcboardSysTest, AnUnchangedCallWritesTheSameBytesBack) {
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  WriteBackUnchanged();
  EXPECT_EQ(Read("PCBOARD.SYS"), TypicalPcbSys().Bytes());
  EXPECT_EQ(Read("USERS"), TypicalUsersFile());
}

TEST_F(PcboardSysTest, TheWriteBackStoresWhatTheReaderNormalised) {
  WriteCall(TypicalPcbSys().Text(8, " ").Text(80, " EN ").Bytes(), "-1");
  session.directory.Write("USERS",
                          TypicalUserRecord('a').Bytes() +
                              TypicalUserRecord().Text(25, "  DALLAS, TX            ").Bytes());
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  WriteBackUnchanged();
  EXPECT_EQ(Read("PCBOARD.SYS"), TypicalPcbSys().Text(8, "X").Text(80, "EN  ").Bytes());
  EXPECT_EQ(Read("USERS"), TypicalUserRecord('a').Bytes() + TypicalUserRecord().Bytes());
}

TEST_F(PcboardSysTest, TheSysopsChangesLandAtTheirOffsets) {
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  caller.LocalDisplay = 0;
  caller.PrinterOn = -1;
  caller.PageBell = -1;
  caller.CallerAlarm = 0;
  caller.SecurityLevel = 255;
  caller.MinutesOnline = 12;
  session.door.state.TimeAdjust = -10;
  session.door.state.MinutesLeft = 55;
  WritePcboardSys(session.door);

  std::string pcbSys = Patched(TypicalPcbSys().Bytes(), 0, " 0-1-1 0");
  pcbSys = Patched(Patched(pcbSys, 54, Int16Bytes(12)), 109, Int16Bytes(55));
  EXPECT_EQ(Read("PCBOARD.SYS"), pcbSys);
  EXPECT_EQ(Read("USERS"), TypicalUserRecord('a').Bytes() +
                               TypicalUserRecord().Byte(107, 255).Bytes() +
                               TypicalUserRecord('c').Bytes());
}

TEST_F(PcboardSysTest, TextsAreCutOrPaddedToTheirFields) {
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  caller.City = "A CITY NAME FAR LONGER THAN ITS FIELD";
  caller.Comment = "short";
  caller.Uploads = 70000;  // an int16 slot keeps the low 16 bits
  WriteBackUnchanged();
  const std::string record = Read("USERS").substr(400, 400);
  EXPECT_EQ(record.substr(25, 24), "A CITY NAME FAR LONGER T");
  EXPECT_EQ(record.substr(123, 30), "short" + std::string(25, ' '));
  EXPECT_EQ(record.substr(111, 2), Int16Bytes(70000 & 0xFFFF));
}

TEST_F(PcboardSysTest, ABlankLastCallDateKeepsItsBytes) {
  session.directory.Write(
      "USERS", TypicalUserRecord('a').Bytes() + TypicalUserRecord().Text(87, "      ").Bytes());
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(caller.LastCallDate, "--");
  WriteBackUnchanged();
  EXPECT_EQ(Read("USERS").substr(400 + 87, 6), "      ");
}

struct OverflowCase {
  int32_t securityLevel;
  int16_t pageLength;
};

void PrintTo(const OverflowCase& c, std::ostream* out) {
  *out << "security " << c.securityLevel << " page " << c.pageLength;
}

class ByteOverflowTest : public PcboardSysTest,
                         public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(ByteOverflowTest, LeavesBothFilesUnchanged) {
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  caller.SecurityLevel = GetParam().securityLevel;
  caller.PageLength = GetParam().pageLength;
  caller.LocalDisplay = 0;
  session.door.state.MinutesLeft = 10;
  EXPECT_EQ(FailureOf([&] { WritePcboardSys(session.door); }).code, failure_code::kOverflow);
  EXPECT_EQ(Read("PCBOARD.SYS"), TypicalPcbSys().Bytes());
  EXPECT_EQ(Read("USERS"), TypicalUsersFile());
}

INSTANTIATE_TEST_SUITE_P(Cases, ByteOverflowTest,
                         ::testing::Values(OverflowCase{256, 23}, OverflowCase{-1, 23},
                                           OverflowCase{20, 256}, OverflowCase{20, -1}));

TEST_F(PcboardSysTest, ALongerDropFileKeepsItsLastBytes) {
  const std::string tail = "sixteen trailing";
  WriteCall(TypicalPcbSys().Bytes() + tail);
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  session.door.state.MinutesLeft = 30;
  WritePcboardSys(session.door);
  EXPECT_EQ(Read("PCBOARD.SYS"), Patched(TypicalPcbSys().Bytes(), 109, Int16Bytes(30)) + tail);
}

TEST_F(PcboardSysTest, AUsersFileGoneAtExitIsNotCreated) {
  ReadPcboardSys(session.door, session.door.caller.DropFilePath);
  std::remove(Path("USERS").c_str());
  EXPECT_EQ(FailureOf([&] { WriteBackUnchanged(); }).code, failure_code::kFileNotFound);
  EXPECT_FALSE(session.directory.Exists("USERS"));
  EXPECT_EQ(Read("PCBOARD.SYS"), TypicalPcbSys().Bytes());
}

}  // namespace
}  // namespace quorax
