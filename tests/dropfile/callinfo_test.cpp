#include "dropfile/callinfo.h"

#include <gtest/gtest.h>

#include "tests/dropfile/text_format_fixture.h"

namespace quorax::testing {
namespace {

using C = CallerInfo;

std::vector<std::string> RemoteLines() {
  return CrLfLines(FixtureBytes("callinfo_remote.bbs"));
}

// A call at the console: speed code 5, LOCAL in line 28, no port.
std::vector<std::string> LocalLines() {
  return WithLine(WithLine(WithLine(RemoteLines(), 2, "5"), 28, "LOCAL"), 29, "COM0");
}

struct CallInfoSession : DropFileSession {
  explicit CallInfoSession(const std::vector<std::string>& lines)
      : DropFileSession("CALLINFO.BBS", CrLfText(lines)) {}
  CallInfoSession& Read() {
    ReadCallInfo(door, door.caller.DropFilePath);
    return *this;
  }
  void WriteUnchanged() {
    door.state.MinutesLeft = door.caller.TimeLeft;
    WriteCallinfoBbs(door);
  }
};

TEST(ReadCallInfo, RemoteCallFillsEveryField) {
  CallInfoSession session(RemoteLines());
  session.Read();
  const FieldValue expected[] = {
      {"DropFileType", &C::DropFileType, "4"},
      {"FullName", &C::FullName, "JOHN SMITH"},
      {"BaudRate", &C::BaudRate, "2400"},
      {"City", &C::City, "SPRINGFIELD, IL"},
      {"SecurityLevel", &C::SecurityLevel, "110"},
      {"TimeLeft", &C::TimeLeft, "45"},
      {"GraphicsMode", &C::GraphicsMode, "COLOR"},
      {"AnsiColor", &C::AnsiColor, "-1"},
      {"Password", &C::Password, "SECRET"},
      {"UserRecord", &C::UserRecord, "42"},
      {"MinutesOnline", &C::MinutesOnline, "5"},
      {"CallInfoLine10", &C::CallInfoLine10, "14:27"},
      {"CallInfoLine11", &C::CallInfoLine11, "14:32 03/14/88"},
      {"LogonTime", &C::LogonTime, "14:32"},
      {"LogonMinute", &C::LogonMinute, "872"},
      {"Conferences", &C::Conferences, "A,B,C"},
      {"FilesToday", &C::FilesToday, "2"},
      {"DailyDownloadMaxK", &C::DailyDownloadMaxK, "20"},
      {"DailyDownloadK", &C::DailyDownloadK, "150"},
      {"CallInfoLine16", &C::CallInfoLine16, "1024"},
      {"HomePhone", &C::HomePhone, "217 555-1234"},
      {"CallInfoLine18", &C::CallInfoLine18, "03/12/88 19:05"},
      {"LastCallDate", &C::LastCallDate, "03-12-88"},
      {"ExpertMode", &C::ExpertMode, "EXPERT"},
      {"Protocol", &C::Protocol, "Z"},
      {"LastScanDate", &C::LastScanDate, "03/10/88"},
      {"TimesOn", &C::TimesOn, "15"},
      {"PageLength", &C::PageLength, "23"},
      {"CallInfoLine24", &C::CallInfoLine24, "1234"},
      {"Uploads", &C::Uploads, "12"},
      {"Downloads", &C::Downloads, "37"},
      {"CallInfoLine27", &C::CallInfoLine27, "8"},
      {"CallInfoLine28", &C::CallInfoLine28, "REMOTE"},
      {"ComPortText", &C::ComPortText, "COM2"},
      {"ComPort", &C::ComPort, "2"},
      {"LocalMode", &C::LocalMode, "0"},
      {"BirthDate", &C::BirthDate, "01/20/65"},
      {"PortRate", &C::PortRate, "19200"},
      {"CallInfoLine32", &C::CallInfoLine32, "TRUE"},
      {"CallInfoLine33", &C::CallInfoLine33, "MNP/V42BIS"},
      {"ErrorCorrecting", &C::ErrorCorrecting, "-1"},
      {"CallInfoLine34", &C::CallInfoLine34, "03/14/88 14:32"},
      {"NodeNumber", &C::NodeNumber, "3"},
      {"CallInfoLine36", &C::CallInfoLine36, "1"},
      {"LocalDisplay", &C::LocalDisplay, "-1"},
  };
  ExpectFields(session.door, expected);
}

TEST(ReadCallInfo, LocalCallSelectsLocalMode) {
  CallInfoSession session(LocalLines());
  session.Read();
  const FieldValue expected[] = {
      {"BaudRate", &C::BaudRate, "LOCAL"},
      {"LocalMode", &C::LocalMode, "1"},
      {"ComPort", &C::ComPort, "0"},
  };
  ExpectFields(session.door, expected);
}

class CallInfoLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CallInfoLineTest, ReadsTheLineAsItsRuleSays) {
  CallInfoSession session(WithLine(RemoteLines(), GetParam().line, GetParam().text));
  session.Read();
  ExpectFields(session.door, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CallInfoLineTest,
    ::testing::Values(
        LineCase{"MonoGraphics", 6, "MONO", {{"AnsiColor", &C::AnsiColor, "0"}}},
        LineCase{"ColourInOtherCase", 6, "Color", {{"AnsiColor", &C::AnsiColor, "0"}}},
        LineCase{"LocalLineInLowerCase",
                 28,
                 "local",
                 {{"BaudRate", &C::BaudRate, "LOCAL"},
                  {"LocalMode", &C::LocalMode, "1"},
                  {"ComPort", &C::ComPort, "2"}}},
        LineCase{"PortSixteen",
                 29,
                 "COM16",
                 {{"ComPort", &C::ComPort, "0"},
                  {"LocalMode", &C::LocalMode, "1"},
                  {"BaudRate", &C::BaudRate, "LOCAL"}}},
        LineCase{"PortZeroColon", 29, "COM0:", {{"LocalMode", &C::LocalMode, "1"}}},
        LineCase{"NoErrorCorrection",
                 33,
                 "V32BIS",
                 {{"CallInfoLine33", &C::CallInfoLine33, "V32BIS"},
                  {"ErrorCorrecting", &C::ErrorCorrecting, "0"}}},
        LineCase{"NodeZeroIsOne", 35, "0", {{"NodeNumber", &C::NodeNumber, "1"}}},
        LineCase{"NegativeNodeIsOne", 35, "-4", {{"NodeNumber", &C::NodeNumber, "1"}}},
        LineCase{"EmptyNodeIsOne", 35, "", {{"NodeNumber", &C::NodeNumber, "1"}}}),
    CaseName<LineCase>);

TEST(ReadCallInfo, EmptyLatterLinesKeepTheFieldValues) {
  std::vector<std::string> lines = RemoteLines();
  for (std::size_t line = 31; line <= 36; ++line) lines[line - 1] = "";
  CallInfoSession session(lines);
  session.door.caller.PortRate = "38400";
  session.door.caller.CallInfoLine33 = "ARQ";
  session.door.caller.ErrorCorrecting = 1;
  session.door.caller.NodeNumber = 7;
  session.Read();
  EXPECT_EQ(session.door.caller.PortRate, "38400");
  EXPECT_EQ(session.door.caller.CallInfoLine33, "ARQ");
  EXPECT_EQ(session.door.caller.ErrorCorrecting, 1);
  EXPECT_EQ(session.door.caller.NodeNumber, 1);
}

struct SpeedCase {
  const char* code;
  const char* baudRate;
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.code));
}

class CallInfoSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(CallInfoSpeedTest, CodeGivesTheSpeedAndComesBackUnchanged) {
  CallInfoSession session(WithLine(RemoteLines(), 2, GetParam().code));
  session.Read();
  EXPECT_EQ(session.door.caller.BaudRate, GetParam().baudRate);
  EXPECT_EQ(session.door.caller.LocalMode, std::string(GetParam().code) == "5" ? 1 : 0);
  session.WriteUnchanged();
  EXPECT_EQ(session.WrittenLines()[1], GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, CallInfoSpeedTest,
                         ::testing::Values(SpeedCase{"0", "2400"}, SpeedCase{"1", "300"},
                                           SpeedCase{"2", "1200"}, SpeedCase{"3", "9600"},
                                           SpeedCase{"4", "19200"}, SpeedCase{"5", "LOCAL"},
                                           SpeedCase{"6", "6"}, SpeedCase{"38400", "38400"}));

TEST(ReadCallInfo, ThirtyLineFileReadsAndIsWrittenBackWithThirtySix) {
  std::vector<std::string> lines = RemoteLines();
  lines.resize(30);
  CallInfoSession session(lines);
  session.Read();
  EXPECT_EQ(session.door.caller.NodeNumber, 1);
  EXPECT_EQ(session.door.caller.PortRate, "");
  session.WriteUnchanged();
  const std::vector<std::string> written = session.WrittenLines();
  ASSERT_EQ(written.size(), 36u);
  EXPECT_EQ(DifferingLines(lines, written), (std::vector<std::size_t>{31, 32, 33, 34, 35, 36}));
  EXPECT_EQ(written[34], "1");
  EXPECT_EQ(written[30], "");
}

TEST(ReadCallInfo, FileEndingBeforeThePortLineFails) {
  std::vector<std::string> lines = RemoteLines();
  lines.resize(28);
  CallInfoSession session(lines);
  EXPECT_EQ(FailureOf([&] { session.Read(); }).code, failure_code::kIllegalFunctionCall);
}

TEST(ReadCallInfo, LinesAfterTheThirtySixthAndLineFeedEndsAreHandled) {
  std::string bytes;
  for (const std::string& line : RemoteLines()) bytes += line + "\n";
  bytes += "EXTRA\n";
  DropFileSession session("CALLINFO.BBS", bytes);
  ReadCallInfo(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(session.door.caller.CallInfoLine36, "1");
  EXPECT_EQ(session.door.caller.NodeNumber, 3);
  WriteCallinfoBbs(session.door);
  EXPECT_EQ(session.WrittenLines().size(), 36u);
}

TEST(ReadCallInfo, MissingFileFailsWithItsLocation) {
  TestSession session;
  session.door.caller.DropFilePath = session.directory.Path() / "CALLINFO.BBS";
  const Failure failure =
      FailureOf([&] { ReadCallInfo(session.door, session.door.caller.DropFilePath); });
  EXPECT_EQ(failure.code, failure_code::kFileNotFound);
  EXPECT_EQ(failure.line, 20);
}

TEST(WriteCallinfoBbs, UnchangedSessionGivesBackTheFileAsRead) {
  CallInfoSession session(RemoteLines());
  session.Read().WriteUnchanged();
  EXPECT_EQ(session.directory.Read("CALLINFO.BBS"), FixtureBytes("callinfo_remote.bbs"));
}

TEST(WriteCallinfoBbs, SysopChangesLandInTheirLines) {
  CallInfoSession session(RemoteLines());
  session.Read();
  session.door.caller.SecurityLevel = 200;
  session.door.state.MinutesLeft = 55;
  session.door.caller.MinutesOnline = 9;
  WriteCallinfoBbs(session.door);
  const std::vector<std::string> written = session.WrittenLines();
  EXPECT_EQ(DifferingLines(RemoteLines(), written), (std::vector<std::size_t>{4, 5, 9}));
  EXPECT_EQ(written[3], "200");
  EXPECT_EQ(written[4], "55");
  EXPECT_EQ(written[8], "9");
}

TEST(WriteCallinfoBbs, LocalCallWritesItsCodeBack) {
  CallInfoSession session(LocalLines());
  session.Read().WriteUnchanged();
  const std::vector<std::string> written = session.WrittenLines();
  EXPECT_EQ(DifferingLines(LocalLines(), written), std::vector<std::size_t>{});
}

}  // namespace
}  // namespace quorax::testing
