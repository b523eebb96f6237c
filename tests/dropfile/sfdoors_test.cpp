#include "dropfile/sfdoors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/dropfile/text_format_fixture.h"

namespace quorax::testing {
namespace {

using C = CallerInfo;

// A session at 10:00 on 12-22-2026 with SFDOORS.DAT holding `content`.
struct SfDoorsCall : DropFileSession {
  explicit SfDoorsCall(const std::string& content, DateTime start = {})
      : DropFileSession("SFDOORS.DAT", content, start) {}
};

// The remote fixture's lines.
std::vector<std::string> RemoteLines() {
  return CrLfLines(FixtureBytes("sfdoors_remote.dat"));
}

TEST(ReadSfDoors, TypicalRemoteCall) {
  SfDoorsCall call(FixtureBytes("sfdoors_remote.dat"));
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  const FieldValue expected[] = {
      {"DropFileType", &C::DropFileType, "7"},
      {"UserRecord", &C::UserRecord, "5"},
      {"FullName", &C::FullName, "JOHN SMITH"},
      {"Password", &C::Password, "SECRET"},
      {"FirstName", &C::FirstName, "JOHN"},
      {"BaudRate", &C::BaudRate, "2400"},
      {"ComPort", &C::ComPort, "2"},
      {"TimeLeft", &C::TimeLeft, "45"},
      {"SfDoorsLine8", &C::SfDoorsLine8, "36000"},
      {"SfDoorsLine9", &C::SfDoorsLine9, "C:\\SF\\GEN\\"},
      {"SfDoorsLine10", &C::SfDoorsLine10, "TRUE"},
      {"AnsiTerminal", &C::AnsiTerminal, "-1"},
      {"AnsiColor", &C::AnsiColor, "-1"},
      {"SecurityLevel", &C::SecurityLevel, "30"},
      {"Uploads", &C::Uploads, "12"},
      {"Downloads", &C::Downloads, "34"},
      {"TimeAllowed", &C::TimeAllowed, "60"},
      {"LogonSeconds", &C::LogonSeconds, "37230"},
      {"LogonTime", &C::LogonTime, "10:20"},
      {"LogonMinute", &C::LogonMinute, "600"},
      {"SfDoorsLine16", &C::SfDoorsLine16, "1800"},
      {"SfDoorsLine17", &C::SfDoorsLine17, "FALSE"},
      {"SfDoorsLine18", &C::SfDoorsLine18, "FALSE"},
      {"SfDoorsLine19", &C::SfDoorsLine19, "FALSE"},
      {"SfDoorsLine20", &C::SfDoorsLine20, "TRUE"},
      {"ErrorCorrecting", &C::ErrorCorrecting, "1"},
      {"SfDoorsLine22", &C::SfDoorsLine22, "FALSE"},
      {"SfDoorsLine23", &C::SfDoorsLine23, "FALSE"},
      {"NodeNumber", &C::NodeNumber, "3"},
      {"SfDoorsLine25", &C::SfDoorsLine25, "7"},
      {"FilesToday", &C::FilesToday, "4"},
      {"DailyDownloadMaxK", &C::DailyDownloadMaxK, "1000"},
      {"DailyDownloadK", &C::DailyDownloadK, "200"},
      {"UploadK", &C::UploadK, "150"},
      {"DownloadK", &C::DownloadK, "2500"},
      {"HomePhone", &C::HomePhone, "555-1234"},
      {"City", &C::City, "SPRINGFIELD, IL"},
      {"FossilText", &C::FossilText, "FOSSIL"},
      {"LocalDisplay", &C::LocalDisplay, "-1"},
      {"LastCallDate", &C::LastCallDate, "12-22-26"},
      {"TimesOn", &C::TimesOn, "1"},
  };
  ExpectFields(call.door, expected);
}

TEST(ReadSfDoors, LocalCall) {
  SfDoorsCall call(FixtureBytes("sfdoors_local.dat"));
  call.door.caller.FossilText = "kept";
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  const FieldValue expected[] = {
      {"FullName", &C::FullName, "JANE DOE"},
      {"FirstName", &C::FirstName, "JANE"},
      {"BaudRate", &C::BaudRate, "LOCAL"},
      {"ComPort", &C::ComPort, "0"},
      {"TimeLeft", &C::TimeLeft, "120"},
      {"AnsiTerminal", &C::AnsiTerminal, "0"},
      {"AnsiColor", &C::AnsiColor, "0"},
      {"SecurityLevel", &C::SecurityLevel, "100"},
      {"LogonTime", &C::LogonTime, "9:5"},
      {"SfDoorsLine16", &C::SfDoorsLine16, "0"},
      {"ErrorCorrecting", &C::ErrorCorrecting, "0"},
      {"City", &C::City, "SHELBYVILLE, IL"},
      {"FossilText", &C::FossilText, "kept"},
  };
  ExpectFields(call.door, expected);
}

class SfDoorsLocalSpeed : public ::testing::TestWithParam<const char*> {};

TEST_P(SfDoorsLocalSpeed, SpeedWhoseNumberIsZeroIsLocal) {
  SfDoorsCall call(CrLfText(WithLines(RemoteLines(), {{5, GetParam()}})));
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.BaudRate, "LOCAL");
}

INSTANTIATE_TEST_SUITE_P(Lines, SfDoorsLocalSpeed, ::testing::Values("0", "", "LOCAL", " 0 "));

struct AnsiCase {
  const char* line10;
  int16_t flags;  // AnsiTerminal and AnsiColor after the reader, both preset to `preset`
  int16_t preset;
};

void PrintTo(const AnsiCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.line10)) << " preset " << c.preset;
}

class SfDoorsAnsiLine : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(SfDoorsAnsiLine, TrueInAnyCaseSwitchesBothOnAndOtherTextChangesNeither) {
  const AnsiCase& param = GetParam();
  SfDoorsCall call(CrLfText(WithLines(RemoteLines(), {{10, param.line10}})));
  call.door.caller.AnsiTerminal = param.preset;
  call.door.caller.AnsiColor = param.preset;
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.AnsiTerminal, param.flags);
  EXPECT_EQ(call.door.caller.AnsiColor, param.flags);
  EXPECT_EQ(call.door.caller.SfDoorsLine10, param.line10);
}

INSTANTIATE_TEST_SUITE_P(Lines, SfDoorsAnsiLine,
                         ::testing::Values(AnsiCase{"true", -1, 0}, AnsiCase{"TRUE", -1, 0},
                                           AnsiCase{"True", -1, 0}, AnsiCase{"FALSE", 0, 0},
                                           AnsiCase{"FALSE", -1, -1}, AnsiCase{"YES", 0, 0}));

struct LogonCase {
  const char* seconds;
  const char* logonTime;
};

void PrintTo(const LogonCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.seconds));
}

class SfDoorsLogonSeconds : public ::testing::TestWithParam<LogonCase> {};

TEST_P(SfDoorsLogonSeconds, BecomeHoursAndMinutesWithoutLeadingZeros) {
  SfDoorsCall call(CrLfText(WithLines(RemoteLines(), {{15, GetParam().seconds}})),
                   DateTime{.hour = 14, .minute = 32, .second = 7});
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.LogonTime, GetParam().logonTime);
  EXPECT_EQ(call.door.caller.LogonMinute, 872) << "the logon minute comes from the clock";
}

INSTANTIATE_TEST_SUITE_P(Lines, SfDoorsLogonSeconds,
                         ::testing::Values(LogonCase{"37230", "10:20"}, LogonCase{"32700", "9:5"},
                                           LogonCase{"0", "0:0"}, LogonCase{"86399", "23:59"},
                                           LogonCase{"", "0:0"}));

TEST(ReadSfDoors, ShortFileLeavesTheMissingLinesEmpty) {
  SfDoorsCall call("9\r\nJOHN SMITH\r\n");
  call.door.caller.City = "kept?";
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  const FieldValue expected[] = {
      {"UserRecord", &C::UserRecord, "9"},
      {"FullName", &C::FullName, "JOHN SMITH"},
      {"BaudRate", &C::BaudRate, "LOCAL"},
      {"TimeLeft", &C::TimeLeft, "0"},
      {"City", &C::City, ""},
      {"LogonTime", &C::LogonTime, "0:0"},
  };
  ExpectFields(call.door, expected);
}

TEST(ReadSfDoors, TrimsLinesAndIgnoresLinesPastTheLast) {
  std::vector<std::string> lines = RemoteLines();
  lines[1] = "  JOHN SMITH  ";
  lines.push_back("EXTRA");
  SfDoorsCall call(CrLfText(lines));
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.FullName, "JOHN SMITH");
  EXPECT_EQ(call.door.caller.FossilText, "FOSSIL");
}

TEST(ReadSfDoors, MissingFileKeepsTheDefaultsAndFailsAtItsLocation) {
  TestSession session;
  session.door.caller.DropFilePath = (session.directory.Path() / "SFDOORS.DAT").string();
  const Failure failure =
      FailureOf([&] { ReadSfDoors(session.door, session.door.caller.DropFilePath); });
  EXPECT_EQ(failure.code, 53);
  EXPECT_EQ(failure.line, 120);
  const FieldValue expected[] = {
      {"DropFileType", &C::DropFileType, "7"},        {"LocalDisplay", &C::LocalDisplay, "-1"},
      {"LastCallDate", &C::LastCallDate, "12-22-26"}, {"LogonTime", &C::LogonTime, "10:00"},
      {"LogonMinute", &C::LogonMinute, "600"},        {"TimesOn", &C::TimesOn, "1"},
  };
  ExpectFields(session.door, expected);
}

// Reads the file, sets the minutes left the status line would have computed, writes it back.
std::string RoundTrip(const std::string& content) {
  SfDoorsCall call(content);
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  call.door.state.MinutesLeft = call.door.caller.TimeLeft;
  WriteSfdoorsDat(call.door);
  return call.Written();
}

TEST(WriteSfdoorsDat, UnchangedCallsComeBackByteForByte) {
  for (const char* name : {"sfdoors_remote.dat", "sfdoors_local.dat"}) {
    EXPECT_EQ(RoundTrip(FixtureBytes(name)), FixtureBytes(name)) << name;
  }
}

TEST(WriteSfdoorsDat, UnchangedCallComesBackAsTheReaderNormalisedIt) {
  const std::vector<std::string> original = RemoteLines();
  const std::vector<std::string> read = WithLines(
      original, {{2, " JOHN SMITH "}, {5, "LOCAL"}, {7, "45 minutes"}, {16, "30.0"}, {21, "true"}});
  const std::vector<std::string> expected = WithLines(original, {{5, "0"}, {21, "TRUE"}});
  EXPECT_EQ(CrLfLines(RoundTrip(CrLfText(read))), expected);
}

TEST(WriteSfdoorsDat, SysopChangesLandInTheirLines) {
  SfDoorsCall call(FixtureBytes("sfdoors_remote.dat"));
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  call.door.state.MinutesLeft = 55;
  call.door.caller.SecurityLevel = 99;
  call.door.caller.ErrorCorrecting = 0;
  call.door.caller.AnsiTerminal = 0;  // shows nowhere: line 10 goes back as read
  WriteSfdoorsDat(call.door);
  const std::vector<std::string> expected =
      WithLines(RemoteLines(), {{7, "55"}, {11, "99"}, {21, "FALSE"}});
  EXPECT_EQ(call.WrittenLines(), expected);
}

TEST(WriteSfdoorsDat, LocalSpeedIsWrittenAsZeroAndEmptyFossilLineIsLeftOut) {
  SfDoorsCall call(FixtureBytes("sfdoors_local.dat"));
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  WriteSfdoorsDat(call.door);
  const std::vector<std::string> lines = call.WrittenLines();
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[4], "0");
}

TEST(WriteSfdoorsDat, LineSixteenGoesBackInMinutes) {
  SfDoorsCall call(FixtureBytes("sfdoors_remote.dat"));
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  ASSERT_EQ(call.door.caller.SfDoorsLine16, 30 * 60);
  WriteSfdoorsDat(call.door);
  EXPECT_EQ(call.WrittenLines().at(15), "30");
}

struct MinutesLineCase {
  const char* name;
  const char* line16;
  int32_t kept;         // SfDoorsLine16 after the reader: the minutes times 60, then rounded
  const char* written;  // line 16 of the written file
};

void PrintTo(const MinutesLineCase& c, std::ostream* out) {
  *out << c.name;
}

class SfDoorsLineSixteen : public ::testing::TestWithParam<MinutesLineCase> {};

TEST_P(SfDoorsLineSixteen, IsKeptInSecondsAndGoesBackInMinutes) {
  const MinutesLineCase& param = GetParam();
  SfDoorsCall call(CrLfText(WithLines(RemoteLines(), {{16, param.line16}})));
  ReadSfDoors(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.SfDoorsLine16, param.kept);
  WriteSfdoorsDat(call.door);
  EXPECT_EQ(call.WrittenLines().at(15), param.written);
}

INSTANTIATE_TEST_SUITE_P(Lines, SfDoorsLineSixteen,
                         ::testing::Values(MinutesLineCase{"Whole", "30", 1800, "30"},
                                           MinutesLineCase{"Negative", "-2", -120, "-2"},
                                           MinutesLineCase{"HalfMinute", "1.5", 90, "1.5"},
                                           MinutesLineCase{"SecondRoundedAfterScaling", "0.01", 1,
                                                           "0.016666666666666666"},
                                           MinutesLineCase{"Empty", "", 0, "0"},
                                           MinutesLineCase{"HeldToTheRange", "99999999999",
                                                           INT32_MAX, "35791394.11666667"}),
                         CaseName<MinutesLineCase>);

}  // namespace
}  // namespace quorax::testing
