#include "dropfile/tribbs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/dropfile/text_format_fixture.h"

namespace quorax::testing {
namespace {

using C = CallerInfo;

// The remote fixture's lines.
std::vector<std::string> RemoteLines() {
  return CrLfLines(FixtureBytes("tribbs_remote.sys"));
}

// A session at 10:00 with TRIBBS.SYS holding `content` and the sysop's name from the
// configuration.
struct TriBbsCall : DropFileSession {
  explicit TriBbsCall(const std::string& content, DateTime start = {})
      : DropFileSession("TRIBBS.SYS", content, start) {
    door.state.SysopFirstName = "CONFIG";
    door.state.SysopLastName = "SYSOP";
    door.state.SysopName = "CONFIG SYSOP";
  }
  explicit TriBbsCall(const std::vector<std::string>& lines) : TriBbsCall(CrLfText(lines)) {}
};

// The sysop's names as the reader left them.
void ExpectSysop(const DoorState& state, const char* name, const char* first, const char* last) {
  EXPECT_EQ(state.SysopName, name) << "SysopName";
  EXPECT_EQ(state.SysopFirstName, first) << "SysopFirstName";
  EXPECT_EQ(state.SysopLastName, last) << "SysopLastName";
}

TEST(ReadTriBbs, TypicalRemoteCall) {
  TriBbsCall call(FixtureBytes("tribbs_remote.sys"), DateTime{.hour = 14, .minute = 32});
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  const FieldValue expected[] = {
      {"DropFileType", &C::DropFileType, "10"},
      {"UserRecord", &C::UserRecord, "7"},
      {"FullName", &C::FullName, "JOHN SMITH"},
      {"FirstName", &C::FirstName, "JOHN"},
      {"Password", &C::Password, "SECRET"},
      {"SecurityLevel", &C::SecurityLevel, "30"},
      {"ExpertMode", &C::ExpertMode, "N"},
      {"AnsiTerminal", &C::AnsiTerminal, "-1"},
      {"AnsiColor", &C::AnsiColor, "0"},
      {"TimeLeft", &C::TimeLeft, "45"},
      {"HomePhone", &C::HomePhone, "555-1234"},
      {"City", &C::City, "SPRINGFIELD, IL"},
      {"BirthDate", &C::BirthDate, "01-15-60"},
      {"NodeNumber", &C::NodeNumber, "2"},
      {"ComPort", &C::ComPort, "2"},
      {"BaudRate", &C::BaudRate, "14400"},
      {"PortRate", &C::PortRate, "38400"},
      {"TriBbsLine15", &C::TriBbsLine15, "Y"},
      {"ErrorCorrecting", &C::ErrorCorrecting, "-1"},
      {"DropBbsName", &C::DropBbsName, "THE QUORAX BBS"},
      {"LocalDisplay", &C::LocalDisplay, "-1"},
      {"LogonTime", &C::LogonTime, "14:32"},
      {"LogonMinute", &C::LogonMinute, "872"},
      {"TimesOn", &C::TimesOn, "1"},
      {"LastCallDate", &C::LastCallDate, "01-01-80"},
      {"LocalMode", &C::LocalMode, "0"},
  };
  ExpectFields(call.door, expected);
  ExpectSysop(call.door.state, "ALICE SYSOP", "ALICE", "SYSOP");
}

TEST(ReadTriBbs, LocalCall) {
  TriBbsCall call(FixtureBytes("tribbs_local.sys"));
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  const FieldValue expected[] = {
      {"FullName", &C::FullName, "JANE DOE"},        {"ExpertMode", &C::ExpertMode, "Y"},
      {"AnsiTerminal", &C::AnsiTerminal, "0"},       {"ComPort", &C::ComPort, "0"},
      {"BaudRate", &C::BaudRate, "LOCAL"},           {"PortRate", &C::PortRate, "LOCAL"},
      {"ErrorCorrecting", &C::ErrorCorrecting, "0"},
  };
  ExpectFields(call.door, expected);
  ExpectSysop(call.door.state, "ALICE", "CONFIG", "SYSOP");
}

struct SpeedCase {
  const char* line13;
  const char* line14;
  const char* baudRate;
  const char* portRate;
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.line13)) << " "
       << ::testing::PrintToString(std::string(c.line14));
}

class TriBbsSpeeds : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(TriBbsSpeeds, OnlyAnExactZeroIsLocal) {
  TriBbsCall call(WithLines(RemoteLines(), {{13, GetParam().line13}, {14, GetParam().line14}}));
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.BaudRate, GetParam().baudRate);
  EXPECT_EQ(call.door.caller.PortRate, GetParam().portRate);
}

INSTANTIATE_TEST_SUITE_P(Lines, TriBbsSpeeds,
                         ::testing::Values(SpeedCase{"0", "0", "LOCAL", "LOCAL"},
                                           SpeedCase{"0 ", "38400", "0 ", "38400"},
                                           SpeedCase{" 0", "0 ", " 0", "0 "},
                                           SpeedCase{"2400", "0", "2400", "2400"},
                                           SpeedCase{"9600 ", "19200 ", "9600 ", "19200 "}));

struct FlagCase {
  const char* text;
  int16_t flag;
};

void PrintTo(const FlagCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.text));
}

class TriBbsFlagLines : public ::testing::TestWithParam<FlagCase> {};

TEST_P(TriBbsFlagLines, AreTrimmedAndCompareWithY) {
  TriBbsCall call(WithLines(RemoteLines(), {{6, GetParam().text}, {16, GetParam().text}}));
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.AnsiTerminal, GetParam().flag);
  EXPECT_EQ(call.door.caller.ErrorCorrecting, GetParam().flag);
  EXPECT_EQ(call.door.caller.AnsiColor, 0) << "line 6 is the terminal, not the colour";
}

INSTANTIATE_TEST_SUITE_P(Lines, TriBbsFlagLines,
                         ::testing::Values(FlagCase{"Y", -1}, FlagCase{" Y ", -1}, FlagCase{"y", 0},
                                           FlagCase{"N", 0}, FlagCase{"", 0}, FlagCase{"YES", 0}));

TEST(ReadTriBbs, KeepsTheBlanksOfUntrimmedLines) {
  TriBbsCall call(WithLines(RemoteLines(), {{2, "JOHN SMITH  "}, {3, " SECRET"}, {5, " N "}}));
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.FullName, "JOHN SMITH  ");
  EXPECT_EQ(call.door.caller.FirstName, "JOHN");
  EXPECT_EQ(call.door.caller.Password, " SECRET");
  EXPECT_EQ(call.door.caller.ExpertMode, "N");
}

TEST(ReadTriBbs, OneWordNameLeavesTheFirstName) {
  TriBbsCall call(WithLines(RemoteLines(), {{2, "JOHN"}}));
  call.door.caller.FirstName = "before";
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.FullName, "JOHN");
  EXPECT_EQ(call.door.caller.FirstName, "before");
}

struct SysopCase {
  const char* line18;
  const char* name;
  const char* first;
  const char* last;
};

void PrintTo(const SysopCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.line18));
}

class TriBbsSysopLine : public ::testing::TestWithParam<SysopCase> {};

TEST_P(TriBbsSysopLine, NamesTheSysop) {
  TriBbsCall call(WithLines(RemoteLines(), {{18, GetParam().line18}}));
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  ExpectSysop(call.door.state, GetParam().name, GetParam().first, GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TriBbsSysopLine,
    ::testing::Values(SysopCase{"ALICE SYSOP", "ALICE SYSOP", "ALICE", "SYSOP"},
                      SysopCase{"  BOB  ", "BOB", "CONFIG", "SYSOP"},
                      SysopCase{"MARY ANN JONES", "MARY ANN JONES", "MARY", "ANN JONES"},
                      SysopCase{"", "", "CONFIG", "SYSOP"}));

TEST(ReadTriBbs, ShortFileLeavesTheMissingLinesEmpty) {
  TriBbsCall call("3\r\nJOHN SMITH\n");
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  const FieldValue expected[] = {
      {"UserRecord", &C::UserRecord, "3"},
      {"FullName", &C::FullName, "JOHN SMITH"},
      {"BaudRate", &C::BaudRate, ""},
      {"PortRate", &C::PortRate, ""},
  };
  ExpectFields(call.door, expected);
  EXPECT_EQ(call.door.state.SysopName, "") << "SysopName";
}

TEST(ReadTriBbs, MissingFileFailsAtItsLocation) {
  TestSession session;
  session.door.caller.DropFilePath = (session.directory.Path() / "TRIBBS.SYS").string();
  const Failure failure =
      FailureOf([&] { ReadTriBbs(session.door, session.door.caller.DropFilePath); });
  EXPECT_EQ(failure.code, 53);
  EXPECT_EQ(failure.line, 73);
  EXPECT_EQ(session.door.caller.DropFileType, 10);
}

// Reads the file, sets the minutes left the status line would have computed, writes it back.
std::string RoundTrip(const std::string& content) {
  TriBbsCall call(content);
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  call.door.state.MinutesLeft = call.door.caller.TimeLeft;
  WriteTribbsSys(call.door);
  return call.Written();
}

TEST(WriteTribbsSys, UnchangedCallsComeBackByteForByte) {
  for (const char* name : {"tribbs_remote.sys", "tribbs_local.sys"}) {
    EXPECT_EQ(RoundTrip(FixtureBytes(name)), FixtureBytes(name)) << name;
  }
}

TEST(WriteTribbsSys, UnchangedCallComesBackAsTheReaderNormalisedIt) {
  const std::vector<std::string> read = WithLines(
      RemoteLines(),
      {{2, "JOHN SMITH  "}, {5, " N "}, {6, "Y "}, {7, "45 "}, {16, "yes"}, {18, " ALICE SYSOP "}});
  const std::vector<std::string> expected =
      WithLines(RemoteLines(), {{2, "JOHN SMITH  "}, {16, "N"}});
  EXPECT_EQ(CrLfLines(RoundTrip(CrLfText(read))), expected);
}

TEST(WriteTribbsSys, ZeroPortRateComesBackAsTheConnectSpeed) {
  const std::vector<std::string> read = WithLines(RemoteLines(), {{13, "2400"}, {14, "0"}});
  EXPECT_EQ(CrLfLines(RoundTrip(CrLfText(read))), WithLines(read, {{14, "2400"}}));
}

TEST(WriteTribbsSys, SysopChangesLandInTheirLines) {
  TriBbsCall call(FixtureBytes("tribbs_remote.sys"));
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  call.door.state.MinutesLeft = 55;
  call.door.caller.SecurityLevel = 99;
  call.door.caller.AnsiTerminal = 0;
  call.door.caller.ErrorCorrecting = 0;
  call.door.state.SysopName = "CAROL";
  WriteTribbsSys(call.door);
  const std::vector<std::string> expected =
      WithLines(RemoteLines(), {{4, "99"}, {6, "N"}, {7, "55"}, {16, "N"}, {18, "CAROL"}});
  EXPECT_EQ(call.WrittenLines(), expected);
}

TEST(WriteTribbsSys, TerminalFoundByDetectionShowsInLineSix) {
  TriBbsCall call(FixtureBytes("tribbs_local.sys"));
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  call.door.caller.AnsiTerminal = -1;
  WriteTribbsSys(call.door);
  EXPECT_EQ(call.WrittenLines().at(5), "Y");
}

TEST(WriteTribbsSys, LocalCallWritesZeroSpeeds) {
  TriBbsCall call(FixtureBytes("tribbs_local.sys"));
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  WriteTribbsSys(call.door);
  const std::vector<std::string> lines = call.WrittenLines();
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[12], "0");
  EXPECT_EQ(lines[13], "0");
}

TEST(WriteTribbsSys, ShortFileComesBackWithAllEighteenLines) {
  TriBbsCall call("3\r\nJOHN SMITH\r\n");
  ReadTriBbs(call.door, call.door.caller.DropFilePath);
  call.door.state.MinutesLeft = 20;
  WriteTribbsSys(call.door);
  EXPECT_EQ(call.WrittenLines(),
            (std::vector<std::string>{"3", "JOHN SMITH", "", "0", "", "N", "20", "", "", "", "0",
                                      "0", "", "", "", "N", "", ""}));
}

}  // namespace
}  // namespace quorax::testing
