#include "dropfile/sfdoors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "tests/harness/test_platform.h"

namespace quorax {
namespace {

using testing::DateTime;
using testing::TestSession;

std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(QUORAX_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t end = content.find("\r\n", at);
    lines.push_back(content.substr(at, end - at));
    at = end == std::string::npos ? content.size() : end + 2;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  return content;
}

// The original lines with the given 1-based line numbers replaced.
std::vector<std::string> WithLines(std::vector<std::string> lines,
                                   const std::map<std::size_t, std::string>& changes) {
  for (const auto& [number, text] : changes) lines.at(number - 1) = text;
  return lines;
}

struct Field {
  const char* name;
  std::string actual;
  std::string expected;
};

std::string Text(int32_t value) {
  return std::to_string(value);
}

void ExpectFields(const std::vector<Field>& fields) {
  for (const Field& field : fields) EXPECT_EQ(field.actual, field.expected) << field.name;
}

// A session at 10:00 on 12-22-2026 with SFDOORS.DAT holding `content`.
struct SfDoorsCall : TestSession {
  explicit SfDoorsCall(const std::string& content, DateTime start = {}) : TestSession(start) {
    door.caller.DropFilePath = directory.Write("SFDOORS.DAT", content);
  }
  std::string Written() const { return directory.Read("SFDOORS.DAT"); }
};

TEST(ReadSfDoors, TypicalRemoteCall) {
  SfDoorsCall call(Fixture("sfdoors_remote.dat"));
  ReadSfDoors(call.door);
  const CallerInfo& c = call.door.caller;
  ExpectFields({
      {"DropFileType", Text(c.DropFileType), "7"},
      {"UserRecord", Text(c.UserRecord), "5"},
      {"FullName", c.FullName, "JOHN SMITH"},
      {"Password", c.Password, "SECRET"},
      {"FirstName", c.FirstName, "JOHN"},
      {"BaudRate", c.BaudRate, "2400"},
      {"ComPort", Text(c.ComPort), "2"},
      {"TimeLeft", Text(c.TimeLeft), "45"},
      {"SfDoorsLine8", Text(c.SfDoorsLine8), "36000"},
      {"SfDoorsLine9", c.SfDoorsLine9, "C:\\SF\\GEN\\"},
      {"SfDoorsLine10", c.SfDoorsLine10, "TRUE"},
      {"AnsiTerminal", Text(c.AnsiTerminal), "-1"},
      {"AnsiColor", Text(c.AnsiColor), "-1"},
      {"SecurityLevel", Text(c.SecurityLevel), "30"},
      {"Uploads", Text(c.Uploads), "12"},
      {"Downloads", Text(c.Downloads), "34"},
      {"TimeAllowed", Text(c.TimeAllowed), "60"},
      {"LogonSeconds", Text(c.LogonSeconds), "37230"},
      {"LogonTime", c.LogonTime, "10:20"},
      {"LogonMinute", Text(c.LogonMinute), "600"},
      {"SfDoorsLine16", Text(c.SfDoorsLine16), "1800"},
      {"SfDoorsLine17", c.SfDoorsLine17, "FALSE"},
      {"SfDoorsLine18", c.SfDoorsLine18, "FALSE"},
      {"SfDoorsLine19", c.SfDoorsLine19, "FALSE"},
      {"SfDoorsLine20", c.SfDoorsLine20, "TRUE"},
      {"ErrorCorrecting", Text(c.ErrorCorrecting), "1"},
      {"SfDoorsLine22", c.SfDoorsLine22, "FALSE"},
      {"SfDoorsLine23", c.SfDoorsLine23, "FALSE"},
      {"NodeNumber", Text(c.NodeNumber), "3"},
      {"SfDoorsLine25", Text(c.SfDoorsLine25), "7"},
      {"FilesToday", Text(c.FilesToday), "4"},
      {"DailyDownloadMaxK", Text(c.DailyDownloadMaxK), "1000"},
      {"DailyDownloadK", Text(c.DailyDownloadK), "200"},
      {"UploadK", Text(c.UploadK), "150"},
      {"DownloadK", Text(c.DownloadK), "2500"},
      {"HomePhone", c.HomePhone, "555-1234"},
      {"City", c.City, "SPRINGFIELD, IL"},
      {"FossilText", c.FossilText, "FOSSIL"},
      {"LocalDisplay", Text(c.LocalDisplay), "-1"},
      {"LastCallDate", c.LastCallDate, "12-22-26"},
      {"TimesOn", Text(c.TimesOn), "1"},
  });
}

TEST(ReadSfDoors, LocalCall) {
  SfDoorsCall call(Fixture("sfdoors_local.dat"));
  call.door.caller.FossilText = "kept";
  ReadSfDoors(call.door);
  const CallerInfo& c = call.door.caller;
  ExpectFields({
      {"FullName", c.FullName, "JANE DOE"},
      {"FirstName", c.FirstName, "JANE"},
      {"BaudRate", c.BaudRate, "LOCAL"},
      {"ComPort", Text(c.ComPort), "0"},
      {"TimeLeft", Text(c.TimeLeft), "120"},
      {"AnsiTerminal", Text(c.AnsiTerminal), "0"},
      {"AnsiColor", Text(c.AnsiColor), "0"},
      {"SecurityLevel", Text(c.SecurityLevel), "100"},
      {"LogonTime", c.LogonTime, "9:5"},
      {"SfDoorsLine16", Text(c.SfDoorsLine16), "0"},
      {"ErrorCorrecting", Text(c.ErrorCorrecting), "0"},
      {"City", c.City, "SHELBYVILLE, IL"},
      {"FossilText", c.FossilText, "kept"},
  });
}

class SfDoorsLocalSpeed : public ::testing::TestWithParam<const char*> {};

TEST_P(SfDoorsLocalSpeed, SpeedWhoseNumberIsZeroIsLocal) {
  SfDoorsCall call(
      JoinLines(WithLines(SplitLines(Fixture("sfdoors_remote.dat")), {{5, GetParam()}})));
  ReadSfDoors(call.door);
  EXPECT_EQ(call.door.caller.BaudRate, "LOCAL");
}

INSTANTIATE_TEST_SUITE_P(Lines, SfDoorsLocalSpeed, ::testing::Values("0", "", "LOCAL", " 0 "));

struct AnsiCase {
  const char* line10;
  int16_t flags;  // AnsiTerminal and AnsiColor after the reader, both preset to `preset`
  int16_t preset;
};

class SfDoorsAnsiLine : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(SfDoorsAnsiLine, TrueInAnyCaseSwitchesBothOnAndOtherTextChangesNeither) {
  const AnsiCase& param = GetParam();
  SfDoorsCall call(
      JoinLines(WithLines(SplitLines(Fixture("sfdoors_remote.dat")), {{10, param.line10}})));
  call.door.caller.AnsiTerminal = param.preset;
  call.door.caller.AnsiColor = param.preset;
  ReadSfDoors(call.door);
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

class SfDoorsLogonSeconds : public ::testing::TestWithParam<LogonCase> {};

TEST_P(SfDoorsLogonSeconds, BecomeHoursAndMinutesWithoutLeadingZeros) {
  SfDoorsCall call(
      JoinLines(WithLines(SplitLines(Fixture("sfdoors_remote.dat")), {{15, GetParam().seconds}})),
      DateTime{.hour = 14, .minute = 32, .second = 7});
  ReadSfDoors(call.door);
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
  ReadSfDoors(call.door);
  const CallerInfo& c = call.door.caller;
  ExpectFields({
      {"UserRecord", Text(c.UserRecord), "9"},
      {"FullName", c.FullName, "JOHN SMITH"},
      {"BaudRate", c.BaudRate, "LOCAL"},
      {"TimeLeft", Text(c.TimeLeft), "0"},
      {"City", c.City, ""},
      {"LogonTime", c.LogonTime, "0:0"},
  });
}

TEST(ReadSfDoors, TrimsLinesAndIgnoresLinesPastTheLast) {
  std::vector<std::string> lines = SplitLines(Fixture("sfdoors_remote.dat"));
  lines[1] = "  JOHN SMITH  ";
  lines.push_back("EXTRA");
  SfDoorsCall call(JoinLines(lines));
  ReadSfDoors(call.door);
  EXPECT_EQ(call.door.caller.FullName, "JOHN SMITH");
  EXPECT_EQ(call.door.caller.FossilText, "FOSSIL");
}

TEST(ReadSfDoors, MissingFileKeepsTheDefaultsAndFailsAtItsLocation) {
  TestSession session;
  session.door.caller.DropFilePath = (session.directory.Path() / "SFDOORS.DAT").string();
  try {
    ReadSfDoors(session.door);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, 53);
    EXPECT_EQ(failure.line, 120);
  }
  const CallerInfo& c = session.door.caller;
  ExpectFields({
      {"DropFileType", Text(c.DropFileType), "7"},
      {"LocalDisplay", Text(c.LocalDisplay), "-1"},
      {"LastCallDate", c.LastCallDate, "12-22-26"},
      {"LogonTime", c.LogonTime, "10:00"},
      {"LogonMinute", Text(c.LogonMinute), "600"},
      {"TimesOn", Text(c.TimesOn), "1"},
  });
}

// Reads the file, sets the minutes left the status line would have computed, writes it back.
std::string RoundTrip(const std::string& content) {
  SfDoorsCall call(content);
  ReadSfDoors(call.door);
  call.door.state.MinutesLeft = call.door.caller.TimeLeft;
  WriteSfdoorsDat(call.door);
  return call.Written();
}

TEST(WriteSfdoorsDat, UnchangedCallsComeBackByteForByte) {
  for (const char* name : {"sfdoors_remote.dat", "sfdoors_local.dat"}) {
    EXPECT_EQ(RoundTrip(Fixture(name)), Fixture(name)) << name;
  }
}

TEST(WriteSfdoorsDat, UnchangedCallComesBackAsTheReaderNormalisedIt) {
  const std::vector<std::string> original = SplitLines(Fixture("sfdoors_remote.dat"));
  const std::vector<std::string> read = WithLines(
      original, {{2, " JOHN SMITH "}, {5, "LOCAL"}, {7, "45 minutes"}, {16, "30.0"}, {21, "true"}});
  const std::vector<std::string> expected = WithLines(original, {{5, "0"}, {21, "TRUE"}});
  EXPECT_EQ(SplitLines(RoundTrip(JoinLines(read))), expected);
}

TEST(WriteSfdoorsDat, SysopChangesLandInTheirLines) {
  SfDoorsCall call(Fixture("sfdoors_remote.dat"));
  ReadSfDoors(call.door);
  call.door.state.MinutesLeft = 55;
  call.door.caller.SecurityLevel = 99;
  call.door.caller.ErrorCorrecting = 0;
  call.door.caller.AnsiTerminal = 0;  // shows nowhere: line 10 goes back as read
  WriteSfdoorsDat(call.door);
  const std::vector<std::string> expected =
      WithLines(SplitLines(Fixture("sfdoors_remote.dat")), {{7, "55"}, {11, "99"}, {21, "FALSE"}});
  EXPECT_EQ(SplitLines(call.Written()), expected);
}

TEST(WriteSfdoorsDat, LocalSpeedIsWrittenAsZeroAndEmptyFossilLineIsLeftOut) {
  SfDoorsCall call(Fixture("sfdoors_local.dat"));
  ReadSfDoors(call.door);
  WriteSfdoorsDat(call.door);
  const std::vector<std::string> lines = SplitLines(call.Written());
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[4], "0");
}

TEST(WriteSfdoorsDat, LineSixteenGoesBackInMinutes) {
  SfDoorsCall call(Fixture("sfdoors_remote.dat"));
  ReadSfDoors(call.door);
  ASSERT_EQ(call.door.caller.SfDoorsLine16, 30 * 60);
  WriteSfdoorsDat(call.door);
  EXPECT_EQ(SplitLines(call.Written()).at(15), "30");
}

TEST(WriteSfdoorsDat, HugeLineSixteenStaysInRange) {
  SfDoorsCall call(
      JoinLines(WithLines(SplitLines(Fixture("sfdoors_remote.dat")), {{16, "99999999999"}})));
  ReadSfDoors(call.door);
  EXPECT_EQ(call.door.caller.SfDoorsLine16, INT32_MAX);
  WriteSfdoorsDat(call.door);
  EXPECT_EQ(SplitLines(call.Written()).at(15), "35791394");
}

}  // namespace
}  // namespace quorax
