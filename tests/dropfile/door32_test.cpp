#include "dropfile/door32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "dropfile/reader_steps.h"
#include "tests/dropfile/text_format_fixture.h"

namespace quorax::testing {
namespace {

using C = CallerInfo;

// The telnet fixture's lines.
std::vector<std::string> TelnetLines() {
  return CrLfLines(FixtureBytes("door32_telnet.sys"));
}

std::string LfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// What the telnet fixture gives, after the door's completion of the record.
const std::vector<FieldValue>& TelnetCaller() {
  static const std::vector<FieldValue> fields = {
      {"DropFileType", &C::DropFileType, "11"},
      {"Door32CommType", &C::Door32CommType, "2"},
      {"Door32Handle", &C::Door32Handle, "5"},
      {"BaudRate", &C::BaudRate, "38400"},
      {"PortRate", &C::PortRate, "38400"},
      {"DropBbsName", &C::DropBbsName, "Mystic BBS v1.12 A47"},
      {"UserRecord", &C::UserRecord, "7"},
      {"FullName", &C::FullName, "John Smith"},
      {"FirstName", &C::FirstName, "John"},
      {"Alias", &C::Alias, "Johnny"},
      {"SecurityLevel", &C::SecurityLevel, "30"},
      {"TimeLeft", &C::TimeLeft, "45"},
      {"GraphicsMode", &C::GraphicsMode, "1"},
      {"AnsiTerminal", &C::AnsiTerminal, "-1"},
      {"AnsiColor", &C::AnsiColor, "-1"},
      {"NodeNumber", &C::NodeNumber, "2"},
      {"LocalMode", &C::LocalMode, "0"},
      {"ComPort", &C::ComPort, "0"},
      {"LocalDisplay", &C::LocalDisplay, "-1"},
      {"LogonTime", &C::LogonTime, "14:32"},
      {"LogonMinute", &C::LogonMinute, "872"},
      {"TimesOn", &C::TimesOn, "1"},
      {"LastCallDate", &C::LastCallDate, "01-01-80"},
  };
  return fields;
}

struct Door32Case {
  const char* name;
  const char* fileName;  // as the BBS wrote it; the door is configured with DOOR32.SYS
  std::string bytes;
  std::vector<FieldValue> expected;
};

void PrintTo(const Door32Case& c, std::ostream* out) {
  *out << c.name;
}

class Door32Files : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32Files, FillTheCallerRecord) {
  TestSession session(DateTime{.hour = 14, .minute = 32});
  session.directory.Write(GetParam().fileName, GetParam().bytes);
  session.door.caller.DropFilePath = session.directory.Path() / "DOOR32.SYS";
  RunDropFileReader(session.door, DropFileKindOf(session.door.caller.DropFilePath), {});
  CompleteCallerInfo(session.door.caller);
  ExpectFields(session.door, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Door32Files,
    ::testing::Values(
        Door32Case{"TelnetAnsi", "DOOR32.SYS", FixtureBytes("door32_telnet.sys"), TelnetCaller()},
        Door32Case{"SerialAscii",
                   "DOOR32.SYS",
                   FixtureBytes("door32_serial.sys"),
                   {{"Door32CommType", &C::Door32CommType, "1"},
                    {"Door32Handle", &C::Door32Handle, "3"},
                    {"BaudRate", &C::BaudRate, "19200"},
                    {"FullName", &C::FullName, "Jane Doe"},
                    {"AnsiTerminal", &C::AnsiTerminal, "0"},
                    {"AnsiColor", &C::AnsiColor, "0"},
                    {"NodeNumber", &C::NodeNumber, "1"},
                    {"LocalMode", &C::LocalMode, "0"}}},
        Door32Case{"LocalWhateverTheSpeed",
                   "DOOR32.SYS",
                   FixtureBytes("door32_local.sys"),
                   {{"Door32CommType", &C::Door32CommType, "0"},
                    {"BaudRate", &C::BaudRate, "LOCAL"},
                    {"PortRate", &C::PortRate, "LOCAL"},
                    {"LocalMode", &C::LocalMode, "1"},
                    {"TimeLeft", &C::TimeLeft, "999"}}},
        Door32Case{"ExtraLinesIgnored", "DOOR32.SYS", CrLfText(TelnetLines()) + "EXTRA\r\n99\r\n",
                   TelnetCaller()},
        Door32Case{"LineFeedsOnly", "DOOR32.SYS", LfText(TelnetLines()), TelnetCaller()},
        Door32Case{"LowerCaseName", "door32.sys", FixtureBytes("door32_telnet.sys"),
                   TelnetCaller()},
        Door32Case{"BlanksTrimmed",
                   "DOOR32.SYS",
                   CrLfText(WithLines(TelnetLines(), {{1, " 2 "}, {6, " John Smith  "}})),
                   {{"Door32CommType", &C::Door32CommType, "2"},
                    {"FullName", &C::FullName, "John Smith"}}},
        Door32Case{"LastLineWithoutLineEnd", "DOOR32.SYS",
                   CrLfText(TelnetLines()).substr(0, CrLfText(TelnetLines()).size() - 2),
                   TelnetCaller()}),
    CaseName<Door32Case>);

struct EmulationCase {
  const char* line;
  int16_t ansi;
};

void PrintTo(const EmulationCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.line));
}

class Door32Emulation : public ::testing::TestWithParam<EmulationCase> {};

TEST_P(Door32Emulation, OneAndAboveShowAnsiColour) {
  DropFileSession session("DOOR32.SYS", CrLfText(WithLine(TelnetLines(), 10, GetParam().line)));
  ReadDoor32Sys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(session.door.caller.AnsiTerminal, GetParam().ansi);
  EXPECT_EQ(session.door.caller.AnsiColor, GetParam().ansi);
  EXPECT_EQ(session.door.caller.GraphicsMode, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Lines, Door32Emulation,
                         ::testing::Values(EmulationCase{"0", 0}, EmulationCase{"1", -1},
                                           EmulationCase{"2", -1}, EmulationCase{"4", -1},
                                           EmulationCase{"", 0}, EmulationCase{"ANSI", 0}));

TEST(ReadDoor32Sys, AFileCutShortFailsAsInputPastTheEnd) {
  std::vector<std::string> tenLines = TelnetLines();
  tenLines.pop_back();
  for (const std::string& bytes : {CrLfText(tenLines), std::string()}) {
    DropFileSession session("DOOR32.SYS", bytes);
    const Failure failure =
        FailureOf([&] { ReadDoor32Sys(session.door, session.door.caller.DropFilePath); });
    EXPECT_EQ(failure.code, failure_code::kInputPastEnd);
    EXPECT_EQ(failure.line, 0);
    EXPECT_EQ(session.door.caller.DropFileType, 11);
  }
}

TEST(ReadDoor32Sys, AnEmptyEleventhLineIsALine) {
  DropFileSession session("DOOR32.SYS", CrLfText(WithLine(TelnetLines(), 11, "")));
  ReadDoor32Sys(session.door, session.door.caller.DropFilePath);
  EXPECT_EQ(session.door.caller.NodeNumber, 0);
}

TEST(ReadDoor32Sys, AMissingFileIsReportedAtItsLocation) {
  TestSession session;
  session.door.caller.DropFilePath = "DOOR32.SYS";
  const Failure failure =
      FailureOf([&] { ReadDoor32Sys(session.door, session.door.caller.DropFilePath); });
  EXPECT_EQ(failure.code, failure_code::kFileNotFound);
  EXPECT_EQ(failure.line, 32);
}

TEST(WriteDropFile, Door32SysIsLeftAsItWas) {
  const std::string original = FixtureBytes("door32_telnet.sys");
  DropFileSession session("DOOR32.SYS", original);
  ReadDoor32Sys(session.door, session.door.caller.DropFilePath);
  session.door.state.MinutesLeft = 10;
  session.door.caller.SecurityLevel = 99;
  WriteDropFile(session.door);
  EXPECT_EQ(session.Written(), original);
}

}  // namespace
}  // namespace quorax::testing
