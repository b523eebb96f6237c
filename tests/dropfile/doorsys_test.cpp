#include "dropfile/doorsys.h"

#include <gtest/gtest.h>

#include "tests/dropfile/text_format_fixture.h"

namespace quorax::testing {
namespace {

using C = CallerInfo;

// The DOOR.SYS a BBS writes for JOHN SMITH calling on COM2 with 45 minutes left.
std::vector<std::string> RemoteLines() {
  return CrLfLines(FixtureBytes("doorsys_remote.sys"));
}

// The remote call with the port and speed lines of a call at the console.
std::vector<std::string> LocalLines() {
  return WithLine(WithLine(RemoteLines(), 1, "local"), 2, "19200");
}

struct DoorSysSession : DropFileSession {
  explicit DoorSysSession(const std::string& bytes) : DropFileSession("DOOR.SYS", bytes) {}
  explicit DoorSysSession(const std::vector<std::string>& lines)
      : DoorSysSession(CrLfText(lines)) {}
  DoorSysSession& Read() {
    ReadDoorSys(door, door.caller.DropFilePath);
    return *this;
  }
  // The door ran without the sysop touching anything and without time passing.
  void WriteUnchanged() {
    door.state.MinutesLeft = door.caller.TimeLeft;
    WriteDoorSys(door);
  }
};

TEST(ReadDoorSys, RemoteCallFillsEveryField) {
  DoorSysSession session(FixtureBytes("doorsys_remote.sys"));
  session.Read();
  const FieldValue expected[] = {
      {"DropFileType", &C::DropFileType, "3"},
      {"ComPortText", &C::ComPortText, "COM2:"},
      {"ComPort", &C::ComPort, "2"},
      {"LocalMode", &C::LocalMode, "0"},
      {"RawBaudRate", &C::RawBaudRate, "2400"},
      {"BaudRate", &C::BaudRate, "2400"},
      {"DataBits", &C::DataBits, "8"},
      {"NodeNumber", &C::NodeNumber, "1"},
      {"PortRate", &C::PortRate, "19200"},
      {"LocalDisplay", &C::LocalDisplay, "-1"},
      {"PrinterOn", &C::PrinterOn, "0"},
      {"PageBell", &C::PageBell, "-1"},
      {"CallerAlarm", &C::CallerAlarm, "-1"},
      {"FullName", &C::FullName, "JOHN SMITH"},
      {"City", &C::City, "SPRINGFIELD, IL"},
      {"HomePhone", &C::HomePhone, "217 555-1234"},
      {"DataPhone", &C::DataPhone, "217 555-5678"},
      {"Password", &C::Password, "SECRET"},
      {"SecurityLevel", &C::SecurityLevel, "110"},
      {"TimesOn", &C::TimesOn, "15"},
      {"LastCallDate", &C::LastCallDate, "03-14-88"},
      {"SecondsLeftText", &C::SecondsLeftText, "2700"},
      {"TimeLeft", &C::TimeLeft, "45"},
      {"GraphicsMode", &C::GraphicsMode, "GR"},
      {"AnsiColor", &C::AnsiColor, "-1"},
      {"PageLength", &C::PageLength, "23"},
      {"ExpertMode", &C::ExpertMode, "N"},
      {"Conferences", &C::Conferences, "1,2,3,7"},
      {"Conference", &C::Conference, "3"},
      {"ExpirationDate", &C::ExpirationDate, "12/31/99"},
      {"UserRecord", &C::UserRecord, "42"},
      {"Protocol", &C::Protocol, "Z"},
      {"Uploads", &C::Uploads, "12"},
      {"Downloads", &C::Downloads, "37"},
      {"DailyDownloadK", &C::DailyDownloadK, "150"},
      {"DailyDownloadMaxK", &C::DailyDownloadMaxK, "1024"},
      {"BirthDate", &C::BirthDate, "01/20/65"},
      {"MainPath", &C::MainPath, "C:\\BBS\\"},
      {"GenPath", &C::GenPath, "C:\\BBS\\GEN\\"},
      {"BbsSysopName", &C::BbsSysopName, "JANE SYSOP"},
      {"Alias", &C::Alias, "JOHNNY"},
      {"EventTime", &C::EventTime, "23:00"},
      {"ErrorCorrecting", &C::ErrorCorrecting, "1"},
      {"AnsiNgText", &C::AnsiNgText, "N"},
      {"NetworkText", &C::NetworkText, "0"},
      {"DefaultColor", &C::DefaultColor, "7"},
      {"TimeCredits", &C::TimeCredits, "30"},
      {"LastScanDate", &C::LastScanDate, "03/10/88"},
      {"LogonTime", &C::LogonTime, "14:32"},
      {"LogonMinute", &C::LogonMinute, "872"},
      {"LastCallTime", &C::LastCallTime, "13:15"},
      {"MaxDailyFiles", &C::MaxDailyFiles, "999"},
      {"FilesToday", &C::FilesToday, "2"},
      {"UploadK", &C::UploadK, "1234"},
      {"DownloadK", &C::DownloadK, "5678"},
      {"Comment", &C::Comment, "Likes doors"},
      {"DoorsOpened", &C::DoorsOpened, "4"},
      {"MessagesLeft", &C::MessagesLeft, "17"},
  };
  ExpectFields(session.door, expected);
}

TEST(ReadDoorSys, LocalCallSelectsLocalModeWhateverTheSpeedLineSays) {
  DoorSysSession session(LocalLines());
  session.Read();
  const FieldValue expected[] = {
      {"ComPortText", &C::ComPortText, "COM0:"}, {"ComPort", &C::ComPort, "0"},
      {"LocalMode", &C::LocalMode, "1"},         {"BaudRate", &C::BaudRate, "LOCAL"},
      {"RawBaudRate", &C::RawBaudRate, "19200"}, {"FullName", &C::FullName, "JOHN SMITH"},
  };
  ExpectFields(session.door, expected);
}

class DoorSysLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DoorSysLineTest, ReadsTheLineAsItsRuleSays) {
  DoorSysSession session(WithLine(RemoteLines(), GetParam().line, GetParam().text));
  session.Read();
  ExpectFields(session.door, GetParam().expected);
}

const FieldValue kLocalPort[] = {
    {"ComPort", &C::ComPort, "0"},
    {"LocalMode", &C::LocalMode, "1"},
    {"BaudRate", &C::BaudRate, "LOCAL"},
};

INSTANTIATE_TEST_SUITE_P(
    Lines, DoorSysLineTest,
    ::testing::Values(
        LineCase{"PortZero", 1, "COM0:", {std::begin(kLocalPort), std::end(kLocalPort)}},
        LineCase{"PortSixteen", 1, "COM16:", {std::begin(kLocalPort), std::end(kLocalPort)}},
        LineCase{"PortLocalUpper",
                 1,
                 "LOCAL",
                 {{"ComPortText", &C::ComPortText, "COM0:"}, {"ComPort", &C::ComPort, "0"}}},
        LineCase{"PortFifteen", 1, "COM15", {{"ComPort", &C::ComPort, "15"}}},
        LineCase{"FlagLowerCaseIsOff", 6, "y", {{"LocalDisplay", &C::LocalDisplay, "0"}}},
        LineCase{"FlagWithBlanksIsOn", 7, "  Y  ", {{"PrinterOn", &C::PrinterOn, "-1"}}},
        LineCase{
            "FourDigitYear", 17, "03/14/1988", {{"LastCallDate", &C::LastCallDate, "03-14-88"}}},
        LineCase{"GraphicsLowerCase",
                 20,
                 "gr",
                 {{"GraphicsMode", &C::GraphicsMode, "GR"}, {"AnsiColor", &C::AnsiColor, "-1"}}},
        LineCase{"Rip", 20, "rip", {{"AnsiColor", &C::AnsiColor, "-1"}}},
        LineCase{"NoGraphics",
                 20,
                 "NG",
                 {{"GraphicsMode", &C::GraphicsMode, "NG"}, {"AnsiColor", &C::AnsiColor, "0"}}},
        LineCase{"ErrorCorrectionOff", 38, "N", {{"ErrorCorrecting", &C::ErrorCorrecting, "0"}}},
        LineCase{
            "ErrorCorrectionLowerCase", 38, "y", {{"ErrorCorrecting", &C::ErrorCorrecting, "0"}}},
        LineCase{"NumberWithText", 19, "45 minutes", {{"TimeLeft", &C::TimeLeft, "45"}}},
        LineCase{"NoLogonTimeTakesTheClock",
                 44,
                 "",
                 {{"LogonTime", &C::LogonTime, "10:00"}, {"LogonMinute", &C::LogonMinute, "600"}}}),
    CaseName<LineCase>);

TEST(ReadDoorSys, ShortFileLeavesTheMissingLinesEmpty) {
  std::vector<std::string> lines = RemoteLines();
  lines.resize(32);
  DoorSysSession session(lines);
  session.Read();
  const FieldValue expected[] = {
      {"BirthDate", &C::BirthDate, "01/20/65"},
      {"MainPath", &C::MainPath, ""},
      {"Alias", &C::Alias, ""},
      {"ErrorCorrecting", &C::ErrorCorrecting, "0"},
      {"MessagesLeft", &C::MessagesLeft, "0"},
      {"LogonTime", &C::LogonTime, "10:00"},
  };
  ExpectFields(session.door, expected);
}

TEST(ReadDoorSys, LinesAfterTheFiftySecondAreNotRead) {
  std::vector<std::string> lines = RemoteLines();
  lines.push_back("EXTRA");
  lines.push_back("MORE");
  DoorSysSession session(lines);
  session.Read().WriteUnchanged();
  EXPECT_EQ(session.door.caller.MessagesLeft, 17);
  EXPECT_EQ(session.WrittenLines().size(), 52u);
}

TEST(ReadDoorSys, LineFeedOnlyFileReadsLikeCrLf) {
  std::string bytes;
  for (const std::string& line : RemoteLines()) bytes += line + "\n";
  DoorSysSession session(bytes);
  session.Read();
  EXPECT_EQ(session.door.caller.FullName, "JOHN SMITH");
  EXPECT_EQ(session.door.caller.ComPort, 2);
  EXPECT_EQ(session.door.caller.MessagesLeft, 17);
}

TEST(ReadDoorSys, MissingFileFailsWithItsLocation) {
  TestSession session;
  session.door.caller.DropFilePath = session.directory.Path() / "DOOR.SYS";
  const Failure failure =
      FailureOf([&] { ReadDoorSys(session.door, session.door.caller.DropFilePath); });
  EXPECT_EQ(failure.code, failure_code::kFileNotFound);
  EXPECT_EQ(failure.line, 30);
  EXPECT_EQ(session.door.caller.DropFileType, 3);
}

TEST(ReadDoorSys, EmptyFileHasNoPortToTakeApart) {
  DoorSysSession session(std::string{});
  EXPECT_EQ(FailureOf([&] { session.Read(); }).code, failure_code::kIllegalFunctionCall);
}

TEST(ReadDoorSys, FindsTheFileInAnotherLetterCase) {
  DropFileSession session("door.sys", FixtureBytes("doorsys_remote.sys"));
  session.door.caller.DropFilePath = session.directory.Path() / "DOOR.SYS";
  ReadDoorSys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(session.door.caller.FullName, "JOHN SMITH");
}

TEST(WriteDoorSys, UnchangedSessionGivesBackTheFileAsRead) {
  DoorSysSession session(RemoteLines());
  session.Read().WriteUnchanged();
  // Only the date of the last call changes: it comes back with dashes.
  const std::vector<std::string> written = session.WrittenLines();
  EXPECT_EQ(DifferingLines(RemoteLines(), written), std::vector<std::size_t>{17});
  EXPECT_EQ(written[16], "03-14-88");
}

TEST(WriteDoorSys, WrittenFileReadsBackToTheSameRecord) {
  DoorSysSession session(RemoteLines());
  session.Read().WriteUnchanged();
  const std::string first = session.directory.Read("DOOR.SYS");
  const CallerInfo before = session.door.caller;
  session.Read().WriteUnchanged();
  EXPECT_EQ(session.directory.Read("DOOR.SYS"), first);
  EXPECT_EQ(session.door.caller.LastCallDate, before.LastCallDate);
  EXPECT_EQ(session.door.caller.LogonMinute, before.LogonMinute);
}

// A real BBS's DOOR.SYS for JOHN SMITH on COM2 with 45 minutes left; the sysop gives him 10
// more minutes during the door.
TEST(WriteDoorSys, TimeGivenByTheSysopLandsInTheMinutesLine) {
  DoorSysSession session(FixtureBytes("doorsys_remote.sys"));
  session.Read();
  EXPECT_EQ(session.door.caller.FullName, "JOHN SMITH");
  EXPECT_EQ(session.door.caller.ComPort, 2);
  EXPECT_EQ(session.door.caller.TimeLeft, 45);
  session.door.state.MinutesLeft = 55;
  WriteDoorSys(session.door);
  const std::vector<std::string> written = session.WrittenLines();
  EXPECT_EQ(DifferingLines(RemoteLines(), written), (std::vector<std::size_t>{17, 19}));
  EXPECT_EQ(written[17], "2700");  // the seconds left as read, not brought up to date
  EXPECT_EQ(written[18], "55");
}

TEST(WriteDoorSys, SysopChangesLandInTheirLines) {
  DoorSysSession session(RemoteLines());
  session.Read();
  CallerInfo& caller = session.door.caller;
  caller.SecurityLevel = 255;
  caller.LocalDisplay = 0;
  caller.PrinterOn = -1;
  caller.PageBell = 0;
  caller.CallerAlarm = 0;
  session.WriteUnchanged();
  const std::vector<std::string> written = session.WrittenLines();
  EXPECT_EQ(DifferingLines(RemoteLines(), written), (std::vector<std::size_t>{6, 7, 8, 9, 15, 17}));
  EXPECT_EQ(written[5], "N");
  EXPECT_EQ(written[6], "Y");
  EXPECT_EQ(written[7], "N");
  EXPECT_EQ(written[8], "N");
  EXPECT_EQ(written[14], "255");
}

TEST(WriteDoorSys, LocalCallKeepsItsPortNameAndSpeedLine) {
  DoorSysSession session(LocalLines());
  session.Read().WriteUnchanged();
  const std::vector<std::string> written = session.WrittenLines();
  EXPECT_EQ(written[0], "COM0:");
  EXPECT_EQ(written[1], "19200");
}

TEST(WriteDoorSys, ShortFormsEndAfterThePathLines) {
  struct Case {
    std::size_t emptyLine;
    std::size_t writtenLines;
  };
  for (const Case& form : {Case{33, 32}, Case{34, 33}}) {
    DoorSysSession session(WithLine(RemoteLines(), form.emptyLine, ""));
    session.Read().WriteUnchanged();
    const std::vector<std::string> written = session.WrittenLines();
    EXPECT_EQ(written.size(), form.writtenLines) << form.emptyLine;
    EXPECT_EQ(written.back(), RemoteLines()[form.writtenLines - 1]);
  }
}

TEST(WriteDoorSys, FormerlyEmptyLogonTimeComesBackAsTheClockTime) {
  DoorSysSession session(WithLine(RemoteLines(), 44, ""));
  session.Read().WriteUnchanged();
  EXPECT_EQ(session.WrittenLines()[43], "10:00");
}

}  // namespace
}  // namespace quorax::testing
