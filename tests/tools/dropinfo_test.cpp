#include "tools/dropinfo_command.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/test_platform.h"
#include "tests/harness/text_lines.h"

namespace quorax {
namespace {

using testing::CrLfLines;
using testing::FixtureBytes;
using testing::TestSession;

std::map<std::string, std::string> ParseFields(const std::string& printed) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

struct DropInfoRun {
  int exitCode;
  std::string out;
  std::string errors;
};

DropInfoRun RunTool(TestSession& session, const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream errors;
  const int exitCode = RunDropInfo(arguments, session.door, out, errors);
  return {exitCode, out.str(), errors.str()};
}

TEST(DropInfo, PrintsTheCallerOfARealDoorSys) {
  TestSession session;
  session.directory.Write("DOOR.SYS", FixtureBytes("DOOR.SYS"));
  const DropInfoRun run = RunTool(session, {"DOOR.SYS"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto fields = ParseFields(run.out);
  EXPECT_EQ(fields.at("FullName"), "JOHN SMITH");
  EXPECT_EQ(fields.at("ComPort"), "2");
  EXPECT_EQ(fields.at("TimeLeft"), "45");
  EXPECT_EQ(fields.at("DropFileType"), "3");
  EXPECT_EQ(fields.at("LastCallDate"), "03-14-96");
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "DropFilePath=DOOR.SYS");
}

TEST(DropInfo, NeverShowsTheCallersPassword) {
  TestSession session;
  session.directory.Write("DOOR.SYS", FixtureBytes("DOOR.SYS"));
  const DropInfoRun run = RunTool(session, {"DOOR.SYS"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string password = CrLfLines(FixtureBytes("DOOR.SYS"))[13];
  ASSERT_FALSE(password.empty());
  EXPECT_EQ(run.out.find(password), std::string::npos);
  EXPECT_EQ(ParseFields(run.out).at("Password"), std::string(password.size(), '*'));
}

TEST(DropInfo, SysopsTenMinutesChangeOnlyTheLinesTheWriterOwns) {
  TestSession session;
  const std::string original = FixtureBytes("DOOR.SYS");
  session.directory.Write("DOOR.SYS", original);
  const DropInfoRun run = RunTool(session, {"DOOR.SYS", "--rewrite", "TimeAdjust=-10"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  const auto before = CrLfLines(original);
  const auto after = CrLfLines(session.directory.Read("DOOR.SYS"));
  ASSERT_EQ(after.size(), before.size());
  std::map<int, std::string> changed;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) changed[static_cast<int>(i) + 1] = after[i];
  }
  const std::map<int, std::string> expected{{17, "03-14-96"}, {19, "55"}};
  EXPECT_EQ(changed, expected);
}

TEST(DropInfo, TimeGivenOnTopOfTheLargestTimeLeftIsHeldToTheField) {
  TestSession session;
  std::vector<std::string> lines = CrLfLines(FixtureBytes("DOOR.SYS"));
  lines[18] = "32767";
  session.directory.Write("DOOR.SYS", testing::CrLfText(lines));
  const DropInfoRun run = RunTool(session, {"DOOR.SYS", "--rewrite", "TimeAdjust=-10"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(CrLfLines(session.directory.Read("DOOR.SYS"))[18], "32767");
}

// CALLINFO.BBS of a caller who logged on at 09:30, rewritten at 10:00.
std::vector<std::string> CallInfoLines() {
  std::vector<std::string> lines(36);
  lines[0] = "JOHN SMITH";
  lines[1] = "0";
  lines[4] = "45";
  lines[8] = "5";
  lines[10] = "09:30 12/22/26";
  lines[28] = "COM1";
  return lines;
}

TEST(DropInfo, MinutesOnlineAreCountedFromTheLogonAsTheDoorCountsThem) {
  TestSession session;
  session.directory.Write("CALLINFO.BBS", testing::CrLfText(CallInfoLines()));
  const DropInfoRun run = RunTool(session, {"CALLINFO.BBS", "--rewrite"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto written = CrLfLines(session.directory.Read("CALLINFO.BBS"));
  EXPECT_EQ(written[8], "30");
  EXPECT_EQ(written[4], "45");
}

TEST(DropInfo, ValuesGivenForTheComputedFieldsAreWrittenAsGiven) {
  TestSession session;
  session.directory.Write("CALLINFO.BBS", testing::CrLfText(CallInfoLines()));
  const DropInfoRun run =
      RunTool(session, {"CALLINFO.BBS", "--rewrite", "MinutesOnline=7", "MinutesLeft=3"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto written = CrLfLines(session.directory.Read("CALLINFO.BBS"));
  EXPECT_EQ(written[8], "7");
  EXPECT_EQ(written[4], "3");
}

TEST(DropInfo, ReportsAMissingDropFileAsAFailureWithItsLocation) {
  TestSession session;
  const DropInfoRun run = RunTool(session, {"DOOR.SYS"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "Failure=53 Location=30\n");
  EXPECT_FALSE(session.directory.Exists("WICKER.ERR"));
}

TEST(DropInfo, GivesAGtUserCallItsPortAndNodeFromTheOptions) {
  TestSession session;
  session.directory.Write("GTUSER.BBS",
                          "A JOHN SMITH X 2400,2400 ANSI 01/01/96 60 45 X X 10:00\r\n");
  const DropInfoRun run = RunTool(session, {"GTUSER.BBS", "--com", "3", "--node", "0"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.errors;
  const auto fields = ParseFields(run.out);
  EXPECT_EQ(fields.at("ComPort"), "3");
  EXPECT_EQ(fields.at("NodeNumber"), "1");
}

TEST(DropInfo, ReadsADoor32SysAndWritesNothingBack) {
  TestSession session;
  const std::string original = FixtureBytes("DOOR32.SYS");
  session.directory.Write("door32.sys", original);
  const DropInfoRun run = RunTool(session, {"door32.sys"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.errors;
  const auto fields = ParseFields(run.out);
  EXPECT_EQ(fields.at("DropFileType"), "11");
  EXPECT_EQ(fields.at("Door32CommType"), "2");
  EXPECT_EQ(fields.at("Door32Handle"), "7");
  EXPECT_EQ(fields.at("Alias"), "Johnny");
  EXPECT_EQ(fields.at("NodeNumber"), "3");

  ASSERT_EQ(RunTool(session, {"door32.sys", "--rewrite", "TimeAdjust=-10"}).exitCode, 0);
  EXPECT_EQ(session.directory.Read("door32.sys"), original);
}

TEST(DropInfo, RejectsUnknownFieldsAndBadUsage) {
  TestSession session;
  session.directory.Write("DOOR.SYS", FixtureBytes("DOOR.SYS"));
  EXPECT_EQ(RunTool(session, {}).exitCode, 2);
  EXPECT_EQ(RunTool(session, {"DOOR.SYS", "--bogus"}).exitCode, 2);
  EXPECT_EQ(RunTool(session, {"DOOR.SYS", "--rewrite", "NoSuchField=1"}).exitCode, 2);
  EXPECT_EQ(RunTool(session, {"DOOR.SYS", "--rewrite", "TimeAdjust=ten"}).exitCode, 2);
  EXPECT_EQ(session.directory.Read("DOOR.SYS"), FixtureBytes("DOOR.SYS"));
}

}  // namespace
}  // namespace quorax
