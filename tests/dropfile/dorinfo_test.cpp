#include "dropfile/dorinfo.h"

#include <gtest/gtest.h>

#include "tests/dropfile/text_format_fixture.h"

namespace quorax::testing {
namespace {

using C = CallerInfo;

std::vector<std::string> RemoteLines() {
  return CrLfLines(FixtureBytes("dorinfo_remote.def"));
}

// A call at the console as RemoteAccess-style BBSes write it.
std::vector<std::string> LocalLines() {
  return WithLine(WithLine(RemoteLines(), 4, "COM0"), 5, "0 BAUD,N,8,1");
}

struct DorInfoSession : DropFileSession {
  explicit DorInfoSession(const std::vector<std::string>& lines,
                          const std::string& name = "DORINFO1.DEF")
      : DropFileSession(name, CrLfText(lines)) {}
  DorInfoSession& Read() {
    ReadDorInfo(door, door.caller.DropFilePath);
    return *this;
  }
  void WriteUnchanged() {
    door.state.MinutesLeft = door.caller.TimeLeft;
    WriteDorinfoDef(door);
  }
};

TEST(ReadDorInfo, RemoteCallFillsEveryField) {
  DorInfoSession session(RemoteLines());
  session.Read();
  const FieldValue expected[] = {
      {"DropFileType", &C::DropFileType, "6"},
      {"DropBbsName", &C::DropBbsName, "THE BEST BBS"},
      {"BbsSysopFirst", &C::BbsSysopFirst, "JANE"},
      {"BbsSysopLast", &C::BbsSysopLast, "SYSOP"},
      {"ComPortText", &C::ComPortText, "COM2"},
      {"ComPort", &C::ComPort, "2"},
      {"LocalMode", &C::LocalMode, "0"},
      {"BaudLine", &C::BaudLine, "2400 BAUD,N,8,1"},
      {"BaudRate", &C::BaudRate, "2400"},
      {"NetworkText", &C::NetworkText, "0"},
      {"FirstName", &C::FirstName, "JOHN"},
      {"LastName", &C::LastName, "SMITH"},
      {"FullName", &C::FullName, "JOHN SMITH"},
      {"City", &C::City, "SPRINGFIELD, IL"},
      {"GraphicsMode", &C::GraphicsMode, "1"},
      {"AnsiColor", &C::AnsiColor, "-1"},
      {"SecurityLevel", &C::SecurityLevel, "110"},
      {"TimeLeft", &C::TimeLeft, "45"},
      {"FossilText", &C::FossilText, "-1"},
      {"NodeNumber", &C::NodeNumber, "1"},
      {"LocalDisplay", &C::LocalDisplay, "-1"},
      {"PortRate", &C::PortRate, "2400"},
      {"LogonTime", &C::LogonTime, "10:00"},
      {"LogonMinute", &C::LogonMinute, "600"},
      {"TimesOn", &C::TimesOn, "1"},
      {"LastCallDate", &C::LastCallDate, "01-01-80"},
  };
  ExpectFields(session.door, expected);
}

TEST(ReadDorInfo, LocalCallSelectsLocalMode) {
  DorInfoSession session(LocalLines());
  session.Read();
  const FieldValue expected[] = {
      {"ComPort", &C::ComPort, "0"},
      {"LocalMode", &C::LocalMode, "1"},
      {"BaudRate", &C::BaudRate, "LOCAL"},
      {"PortRate", &C::PortRate, "LOCAL"},
      {"BaudLine", &C::BaudLine, "0 BAUD,N,8,1"},
  };
  ExpectFields(session.door, expected);
}

TEST(ReadDorInfo, PortInRangeIsARemoteCall) {
  DorInfoSession session(RemoteLines());
  session.door.caller.LocalMode = 1;
  session.Read();
  EXPECT_EQ(session.door.caller.ComPort, 2);
  EXPECT_EQ(session.door.caller.LocalMode, 0);
}

class DorInfoLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DorInfoLineTest, ReadsTheLineAsItsRuleSays) {
  DorInfoSession session(WithLine(RemoteLines(), GetParam().line, GetParam().text));
  session.Read();
  ExpectFields(session.door, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DorInfoLineTest,
    ::testing::Values(
        LineCase{"PortSixteen",
                 4,
                 "COM16",
                 {{"ComPort", &C::ComPort, "0"}, {"BaudRate", &C::BaudRate, "LOCAL"}}},
        LineCase{"SpeedWithoutSettings",
                 5,
                 "2400",
                 {{"BaudRate", &C::BaudRate, ""}, {"PortRate", &C::PortRate, ""}}},
        LineCase{"NoGraphics", 10, "0", {{"AnsiColor", &C::AnsiColor, "0"}}},
        LineCase{"EmptyGraphicsLineMeansColour", 10, "", {{"AnsiColor", &C::AnsiColor, "-1"}}},
        LineCase{"AnsiGraphics", 10, "2", {{"AnsiColor", &C::AnsiColor, "-1"}}},
        LineCase{"NumbersAreTrimmed", 12, "  45  ", {{"TimeLeft", &C::TimeLeft, "45"}}}),
    CaseName<LineCase>);

struct NodeCase {
  const char* name;
  const char* file;
  int16_t node;
};

void PrintTo(const NodeCase& c, std::ostream* out) {
  *out << c.name;
}

class DorInfoNodeTest : public ::testing::TestWithParam<NodeCase> {};

TEST_P(DorInfoNodeTest, NodeComesFromTheFileName) {
  DorInfoSession session(RemoteLines(), GetParam().file);
  session.Read();
  EXPECT_EQ(session.door.caller.NodeNumber, GetParam().node);
}

INSTANTIATE_TEST_SUITE_P(Names, DorInfoNodeTest,
                         ::testing::Values(NodeCase{"Three", "DORINFO3.DEF", 3},
                                           NodeCase{"NoNodeCharacter", "DORINFO.DEF", 1},
                                           NodeCase{"Letter", "DORINFOA.DEF", 1},
                                           NodeCase{"Zero", "DORINFO0.DEF", 1},
                                           NodeCase{"LowerCase", "dorinfo7.def", 7},
                                           NodeCase{"InSubdirectory", "node9/DORINFO9.DEF", 9}),
                         CaseName<NodeCase>);

TEST(ReadDorInfo, ShortFilesReadUpToTheirPortLine) {
  std::vector<std::string> lines = RemoteLines();
  lines.resize(4);
  DorInfoSession four(lines);
  four.Read();
  EXPECT_EQ(four.door.caller.ComPort, 2);
  EXPECT_EQ(four.door.caller.FullName, " ");
  EXPECT_EQ(four.door.caller.SecurityLevel, 0);

  lines.resize(3);
  DorInfoSession three(lines);
  EXPECT_EQ(FailureOf([&] { three.Read(); }).code, failure_code::kIllegalFunctionCall);
}

TEST(ReadDorInfo, LinesAfterTheThirteenthAndLineFeedEndsAreHandled) {
  std::string bytes;
  for (const std::string& line : RemoteLines()) bytes += line + "\n";
  bytes += "EXTRA\n";
  DropFileSession session("DORINFO2.DEF", bytes);
  ReadDorInfo(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(session.door.caller.FossilText, "-1");
  EXPECT_EQ(session.door.caller.TimeLeft, 45);
  EXPECT_EQ(session.door.caller.NodeNumber, 2);
}

TEST(ReadDorInfo, MissingFileFailsWithItsLocation) {
  TestSession session;
  session.door.caller.DropFilePath = session.directory.Path() / "DORINFO1.DEF";
  const Failure failure =
      FailureOf([&] { ReadDorInfo(session.door, session.door.caller.DropFilePath); });
  EXPECT_EQ(failure.code, failure_code::kFileNotFound);
  EXPECT_EQ(failure.line, 40);
}

TEST(WriteDorinfoDef, UnchangedSessionChangesOnlyTheNumberForm) {
  DorInfoSession session(RemoteLines());
  session.Read().WriteUnchanged();
  const std::vector<std::string> written = session.WrittenLines();
  EXPECT_EQ(DifferingLines(RemoteLines(), written), (std::vector<std::size_t>{11, 12}));
  EXPECT_EQ(written[10], " 110");
  EXPECT_EQ(written[11], " 45");
}

TEST(WriteDorinfoDef, SysopChangesLandInTheirLines) {
  DorInfoSession session(RemoteLines());
  session.Read();
  session.door.caller.SecurityLevel = 30;
  session.door.state.MinutesLeft = 55;
  WriteDorinfoDef(session.door);
  const std::vector<std::string> written = session.WrittenLines();
  EXPECT_EQ(written[10], " 30");
  EXPECT_EQ(written[11], " 55");
  session.door.caller.SecurityLevel = -5;
  session.door.state.MinutesLeft = -1;
  WriteDorinfoDef(session.door);
  EXPECT_EQ(session.WrittenLines()[10], "-5");
  EXPECT_EQ(session.WrittenLines()[11], "-1");
}

TEST(WriteDorinfoDef, LocalCallWritesPortZero) {
  for (const char* port : {"COM0", "COM16", "LOCAL"}) {
    DorInfoSession session(WithLine(RemoteLines(), 4, port));
    session.Read().WriteUnchanged();
    const std::vector<std::string> written = session.WrittenLines();
    EXPECT_EQ(written[3], "COM0") << port;
    EXPECT_EQ(written[4], "2400 BAUD,N,8,1") << port;
  }
}

TEST(WriteDorinfoDef, FileWithoutFossilLineKeepsTwelveLines) {
  std::vector<std::string> lines = RemoteLines();
  lines.resize(12);
  DorInfoSession session(lines);
  session.Read().WriteUnchanged();
  EXPECT_EQ(session.WrittenLines().size(), 12u);
}

TEST(WriteDorinfoDef, WritesTheBbsNameTrimmed) {
  DorInfoSession session(RemoteLines());
  session.Read();
  session.door.caller.DropBbsName = "  THE BEST BBS ";
  session.WriteUnchanged();
  EXPECT_EQ(session.WrittenLines()[0], "THE BEST BBS");
}

}  // namespace
}  // namespace quorax::testing
