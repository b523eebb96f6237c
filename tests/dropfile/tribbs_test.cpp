#include "dropfile/tribbs.h"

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

// The lines with the given 1-based line numbers replaced.
std::vector<std::string> WithLines(std::vector<std::string> lines,
                                   const std::map<std::size_t, std::string>& changes) {
  for (const auto& [number, text] : changes) lines.at(number - 1) = text;
  return lines;
}

std::vector<std::string> RemoteLines() {
  return SplitLines(Fixture("tribbs_remote.sys"));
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

// A session at 10:00 with TRIBBS.SYS holding `content` and the sysop's name from the
// configuration.
struct TriBbsCall : TestSession {
  explicit TriBbsCall(const std::string& content, DateTime start = {}) : TestSession(start) {
    door.caller.DropFilePath = directory.Write("TRIBBS.SYS", content);
    door.state.SysopFirstName = "CONFIG";
    door.state.SysopLastName = "SYSOP";
    door.state.SysopName = "CONFIG SYSOP";
  }
  explicit TriBbsCall(const std::vector<std::string>& lines) : TriBbsCall(JoinLines(lines)) {}
  std::string Written() const { return directory.Read("TRIBBS.SYS"); }
};

TEST(ReadTriBbs, TypicalRemoteCall) {
  TriBbsCall call(Fixture("tribbs_remote.sys"), DateTime{.hour = 14, .minute = 32});
  ReadTriBbs(call.door);
  const CallerInfo& c = call.door.caller;
  const DoorState& s = call.door.state;
  ExpectFields({
      {"DropFileType", Text(c.DropFileType), "10"},
      {"UserRecord", Text(c.UserRecord), "7"},
      {"FullName", c.FullName, "JOHN SMITH"},
      {"FirstName", c.FirstName, "JOHN"},
      {"Password", c.Password, "SECRET"},
      {"SecurityLevel", Text(c.SecurityLevel), "30"},
      {"ExpertMode", c.ExpertMode, "N"},
      {"AnsiTerminal", Text(c.AnsiTerminal), "-1"},
      {"AnsiColor", Text(c.AnsiColor), "0"},
      {"TimeLeft", Text(c.TimeLeft), "45"},
      {"HomePhone", c.HomePhone, "555-1234"},
      {"City", c.City, "SPRINGFIELD, IL"},
      {"BirthDate", c.BirthDate, "01-15-60"},
      {"NodeNumber", Text(c.NodeNumber), "2"},
      {"ComPort", Text(c.ComPort), "2"},
      {"BaudRate", c.BaudRate, "14400"},
      {"PortRate", c.PortRate, "38400"},
      {"TriBbsLine15", c.TriBbsLine15, "Y"},
      {"ErrorCorrecting", Text(c.ErrorCorrecting), "-1"},
      {"DropBbsName", c.DropBbsName, "THE QUORAX BBS"},
      {"SysopName", s.SysopName, "ALICE SYSOP"},
      {"SysopFirstName", s.SysopFirstName, "ALICE"},
      {"SysopLastName", s.SysopLastName, "SYSOP"},
      {"LocalDisplay", Text(c.LocalDisplay), "-1"},
      {"LogonTime", c.LogonTime, "14:32"},
      {"LogonMinute", Text(c.LogonMinute), "872"},
      {"TimesOn", Text(c.TimesOn), "1"},
      {"LastCallDate", c.LastCallDate, "01-01-80"},
      {"LocalMode", Text(c.LocalMode), "0"},
  });
}

TEST(ReadTriBbs, LocalCall) {
  TriBbsCall call(Fixture("tribbs_local.sys"));
  ReadTriBbs(call.door);
  const CallerInfo& c = call.door.caller;
  const DoorState& s = call.door.state;
  ExpectFields({
      {"FullName", c.FullName, "JANE DOE"},
      {"ExpertMode", c.ExpertMode, "Y"},
      {"AnsiTerminal", Text(c.AnsiTerminal), "0"},
      {"ComPort", Text(c.ComPort), "0"},
      {"BaudRate", c.BaudRate, "LOCAL"},
      {"PortRate", c.PortRate, "LOCAL"},
      {"ErrorCorrecting", Text(c.ErrorCorrecting), "0"},
      {"SysopName", s.SysopName, "ALICE"},
      {"SysopFirstName", s.SysopFirstName, "CONFIG"},
      {"SysopLastName", s.SysopLastName, "SYSOP"},
  });
}

struct SpeedCase {
  const char* line13;
  const char* line14;
  const char* baudRate;
  const char* portRate;
};

class TriBbsSpeeds : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(TriBbsSpeeds, OnlyAnExactZeroIsLocal) {
  TriBbsCall call(WithLines(RemoteLines(), {{13, GetParam().line13}, {14, GetParam().line14}}));
  ReadTriBbs(call.door);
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

class TriBbsFlagLines : public ::testing::TestWithParam<FlagCase> {};

TEST_P(TriBbsFlagLines, AreTrimmedAndCompareWithY) {
  TriBbsCall call(WithLines(RemoteLines(), {{6, GetParam().text}, {16, GetParam().text}}));
  ReadTriBbs(call.door);
  EXPECT_EQ(call.door.caller.AnsiTerminal, GetParam().flag);
  EXPECT_EQ(call.door.caller.ErrorCorrecting, GetParam().flag);
  EXPECT_EQ(call.door.caller.AnsiColor, 0) << "line 6 is the terminal, not the colour";
}

INSTANTIATE_TEST_SUITE_P(Lines, TriBbsFlagLines,
                         ::testing::Values(FlagCase{"Y", -1}, FlagCase{" Y ", -1}, FlagCase{"y", 0},
                                           FlagCase{"N", 0}, FlagCase{"", 0}, FlagCase{"YES", 0}));

TEST(ReadTriBbs, KeepsTheBlanksOfUntrimmedLines) {
  TriBbsCall call(WithLines(RemoteLines(), {{2, "JOHN SMITH  "}, {3, " SECRET"}, {5, " N "}}));
  ReadTriBbs(call.door);
  EXPECT_EQ(call.door.caller.FullName, "JOHN SMITH  ");
  EXPECT_EQ(call.door.caller.FirstName, "JOHN");
  EXPECT_EQ(call.door.caller.Password, " SECRET");
  EXPECT_EQ(call.door.caller.ExpertMode, "N");
}

TEST(ReadTriBbs, OneWordNameLeavesTheFirstName) {
  TriBbsCall call(WithLines(RemoteLines(), {{2, "JOHN"}}));
  call.door.caller.FirstName = "before";
  ReadTriBbs(call.door);
  EXPECT_EQ(call.door.caller.FullName, "JOHN");
  EXPECT_EQ(call.door.caller.FirstName, "before");
}

struct SysopCase {
  const char* line18;
  const char* name;
  const char* first;
  const char* last;
};

class TriBbsSysopLine : public ::testing::TestWithParam<SysopCase> {};

TEST_P(TriBbsSysopLine, NamesTheSysop) {
  TriBbsCall call(WithLines(RemoteLines(), {{18, GetParam().line18}}));
  ReadTriBbs(call.door);
  EXPECT_EQ(call.door.state.SysopName, GetParam().name);
  EXPECT_EQ(call.door.state.SysopFirstName, GetParam().first);
  EXPECT_EQ(call.door.state.SysopLastName, GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TriBbsSysopLine,
    ::testing::Values(SysopCase{"ALICE SYSOP", "ALICE SYSOP", "ALICE", "SYSOP"},
                      SysopCase{"  BOB  ", "BOB", "CONFIG", "SYSOP"},
                      SysopCase{"MARY ANN JONES", "MARY ANN JONES", "MARY", "ANN JONES"},
                      SysopCase{"", "", "CONFIG", "SYSOP"}));

TEST(ReadTriBbs, ShortFileLeavesTheMissingLinesEmpty) {
  TriBbsCall call("3\r\nJOHN SMITH\n");
  ReadTriBbs(call.door);
  const CallerInfo& c = call.door.caller;
  ExpectFields({
      {"UserRecord", Text(c.UserRecord), "3"},
      {"FullName", c.FullName, "JOHN SMITH"},
      {"BaudRate", c.BaudRate, ""},
      {"PortRate", c.PortRate, ""},
      {"SysopName", call.door.state.SysopName, ""},
  });
}

TEST(ReadTriBbs, MissingFileFailsAtItsLocation) {
  TestSession session;
  session.door.caller.DropFilePath = (session.directory.Path() / "TRIBBS.SYS").string();
  try {
    ReadTriBbs(session.door);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, 53);
    EXPECT_EQ(failure.line, 73);
  }
  EXPECT_EQ(session.door.caller.DropFileType, 10);
}

// Reads the file, sets the minutes left the status line would have computed, writes it back.
std::string RoundTrip(const std::string& content) {
  TriBbsCall call(content);
  ReadTriBbs(call.door);
  call.door.state.MinutesLeft = call.door.caller.TimeLeft;
  WriteTribbsSys(call.door);
  return call.Written();
}

TEST(WriteTribbsSys, UnchangedCallsComeBackByteForByte) {
  for (const char* name : {"tribbs_remote.sys", "tribbs_local.sys"}) {
    EXPECT_EQ(RoundTrip(Fixture(name)), Fixture(name)) << name;
  }
}

TEST(WriteTribbsSys, UnchangedCallComesBackAsTheReaderNormalisedIt) {
  const std::vector<std::string> read = WithLines(
      RemoteLines(),
      {{2, "JOHN SMITH  "}, {5, " N "}, {6, "Y "}, {7, "45 "}, {16, "yes"}, {18, " ALICE SYSOP "}});
  const std::vector<std::string> expected =
      WithLines(RemoteLines(), {{2, "JOHN SMITH  "}, {16, "N"}});
  EXPECT_EQ(SplitLines(RoundTrip(JoinLines(read))), expected);
}

TEST(WriteTribbsSys, ZeroPortRateComesBackAsTheConnectSpeed) {
  const std::vector<std::string> read = WithLines(RemoteLines(), {{13, "2400"}, {14, "0"}});
  EXPECT_EQ(SplitLines(RoundTrip(JoinLines(read))), WithLines(read, {{14, "2400"}}));
}

TEST(WriteTribbsSys, SysopChangesLandInTheirLines) {
  TriBbsCall call(Fixture("tribbs_remote.sys"));
  ReadTriBbs(call.door);
  call.door.state.MinutesLeft = 55;
  call.door.caller.SecurityLevel = 99;
  call.door.caller.AnsiTerminal = 0;
  call.door.caller.ErrorCorrecting = 0;
  call.door.state.SysopName = "CAROL";
  WriteTribbsSys(call.door);
  const std::vector<std::string> expected =
      WithLines(RemoteLines(), {{4, "99"}, {6, "N"}, {7, "55"}, {16, "N"}, {18, "CAROL"}});
  EXPECT_EQ(SplitLines(call.Written()), expected);
}

TEST(WriteTribbsSys, TerminalFoundByDetectionShowsInLineSix) {
  TriBbsCall call(Fixture("tribbs_local.sys"));
  ReadTriBbs(call.door);
  call.door.caller.AnsiTerminal = -1;
  WriteTribbsSys(call.door);
  EXPECT_EQ(SplitLines(call.Written()).at(5), "Y");
}

TEST(WriteTribbsSys, LocalCallWritesZeroSpeeds) {
  TriBbsCall call(Fixture("tribbs_local.sys"));
  ReadTriBbs(call.door);
  WriteTribbsSys(call.door);
  const std::vector<std::string> lines = SplitLines(call.Written());
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[12], "0");
  EXPECT_EQ(lines[13], "0");
}

TEST(WriteTribbsSys, ShortFileComesBackWithAllEighteenLines) {
  TriBbsCall call("3\r\nJOHN SMITH\r\n");
  ReadTriBbs(call.door);
  call.door.state.MinutesLeft = 20;
  WriteTribbsSys(call.door);
  EXPECT_EQ(SplitLines(call.Written()),
            (std::vector<std::string>{"3", "JOHN SMITH", "", "0", "", "N", "20", "", "", "", "0",
                                      "0", "", "", "", "N", "", ""}));
}

}  // namespace
}  // namespace quorax
