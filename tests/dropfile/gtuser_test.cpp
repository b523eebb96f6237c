#include "dropfile/gtuser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/dropfile/text_format_fixture.h"

namespace quorax::testing {
namespace {

using C = CallerInfo;

// A session with GTUSER.BBS holding `content`; the port and node came from the configuration.
struct GtUserCall : DropFileSession {
  explicit GtUserCall(const std::string& content, DateTime start = {})
      : DropFileSession("GTUSER.BBS", content, start) {
    door.caller.ComPort = 3;
    door.caller.NodeNumber = 4;
  }
};

// The remote fixture's line with its speed field or its time fields replaced.
std::string RemoteLine(const std::string& speed = "2400,2400", const std::string& times = "60 45",
                       const std::string& logon = "09:50") {
  return "B JOHN SMITH X " + speed + " ANSI 12-20-26 " + times + " 0 " + logon + "\r\n";
}

TEST(ReadGtUser, TypicalRemoteCall) {
  GtUserCall call(FixtureBytes("gtuser_remote.bbs"));
  ReadGtUser(call.door, call.door.caller.DropFilePath);
  const FieldValue expected[] = {
      {"DropFileType", &C::DropFileType, "9"},
      {"SecurityLevel", &C::SecurityLevel, "51"},
      {"FirstName", &C::FirstName, "JOHN"},
      {"LastName", &C::LastName, "SMITH"},
      {"FullName", &C::FullName, "JOHN SMITH"},
      {"PortRate", &C::PortRate, "2400"},
      {"BaudRate", &C::BaudRate, "2400"},
      {"LocalMode", &C::LocalMode, "0"},
      {"AnsiColor", &C::AnsiColor, "-1"},
      {"LastCallDate", &C::LastCallDate, "12-20-26"},
      {"LogonTime", &C::LogonTime, "09:50"},
      {"LogonMinute", &C::LogonMinute, "590"},
      {"TimeLeft", &C::TimeLeft, "35"},
      {"LocalDisplay", &C::LocalDisplay, "-1"},
      {"ComPort", &C::ComPort, "3"},
      {"NodeNumber", &C::NodeNumber, "4"},
  };
  ExpectFields(call.door, expected);
}

TEST(ReadGtUser, LocalCall) {
  GtUserCall call(FixtureBytes("gtuser_local.bbs"), DateTime{.hour = 9, .minute = 45});
  call.door.caller.PortRate = "kept";
  ReadGtUser(call.door, call.door.caller.DropFilePath);
  const FieldValue expected[] = {
      {"SecurityLevel", &C::SecurityLevel, "1"},
      {"FirstName", &C::FirstName, "JANE"},
      {"LastName", &C::LastName, " "},
      {"FullName", &C::FullName, "JANE  "},
      {"PortRate", &C::PortRate, "kept"},
      {"BaudRate", &C::BaudRate, "LOCAL"},
      {"LocalMode", &C::LocalMode, "1"},
      {"AnsiColor", &C::AnsiColor, "0"},
      {"LastCallDate", &C::LastCallDate, "12-01-26"},
      {"LogonTime", &C::LogonTime, "09:30"},
      {"TimeLeft", &C::TimeLeft, "15"},
  };
  ExpectFields(call.door, expected);
}

struct SecurityCase {
  char first;
  int32_t level;
};

void PrintTo(const SecurityCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(1, c.first));
}

class GtUserSecurity : public ::testing::TestWithParam<SecurityCase> {};

TEST_P(GtUserSecurity, ComesFromTheFirstCharacter) {
  EXPECT_EQ(GtUserSecurityLevel(GetParam().first), GetParam().level);
  GtUserCall call(GetParam().first + RemoteLine().substr(1));
  ReadGtUser(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.SecurityLevel, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Characters, GtUserSecurity,
                         ::testing::Values(SecurityCase{'a', 26}, SecurityCase{'z', 1},
                                           SecurityCase{'A', 52}, SecurityCase{'Z', 27},
                                           SecurityCase{'0', 62}, SecurityCase{'9', 53},
                                           SecurityCase{'#', 63}, SecurityCase{'\x82', 63}));

TEST(ReadGtUser, OnlyTheFirstCharacterOfFieldZeroCounts) {
  GtUserCall call("Abc" + RemoteLine().substr(1));
  ReadGtUser(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.SecurityLevel, 52);
}

struct SpeedCase {
  const char* field;
  const char* portRate;
  const char* baudRate;
  int16_t localMode;
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.field));
}

class GtUserSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(GtUserSpeed, GivesPortAndConnectSpeed) {
  GtUserCall call(RemoteLine(GetParam().field));
  call.door.caller.PortRate = "before";
  ReadGtUser(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.PortRate, GetParam().portRate);
  EXPECT_EQ(call.door.caller.BaudRate, GetParam().baudRate);
  EXPECT_EQ(call.door.caller.LocalMode, GetParam().localMode);
}

INSTANTIATE_TEST_SUITE_P(Fields, GtUserSpeed,
                         ::testing::Values(SpeedCase{"2400,2400", "2400", "2400", 0},
                                           SpeedCase{"38400,14400", "38400", "14400", 0},
                                           SpeedCase{"9600", "before", "9600", 0},
                                           SpeedCase{"LOCAL", "before", "LOCAL", 1},
                                           SpeedCase{"0,LOCAL", "0", "LOCAL", 1},
                                           SpeedCase{"2400,", "2400", "", 0},
                                           SpeedCase{"local", "before", "local", 0}));

struct TimeCase {
  const char* times;
  const char* logon;
  DateTime now;
  int16_t timeLeft;
};

void PrintTo(const TimeCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.times)) << " logon "
       << ::testing::PrintToString(std::string(c.logon)) << " at " << c.now.hour << ":"
       << (c.now.minute < 10 ? "0" : "") << c.now.minute;
}

class GtUserTimeLeft : public ::testing::TestWithParam<TimeCase> {};

TEST_P(GtUserTimeLeft, IsTheSmallerLimitLessTheMinutesSinceLogon) {
  GtUserCall call(RemoteLine("2400,2400", GetParam().times, GetParam().logon), GetParam().now);
  ReadGtUser(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.TimeLeft, GetParam().timeLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GtUserTimeLeft,
    ::testing::Values(TimeCase{"60 45", "23:50", DateTime{.day = 23, .hour = 0, .minute = 10}, 25},
                      TimeCase{"45 60", "23:50", DateTime{.day = 23, .hour = 0, .minute = 10}, 25},
                      TimeCase{"60 45", "10:00", DateTime{.hour = 10, .minute = 0}, 45},
                      TimeCase{"30 90", "09:30", DateTime{.hour = 10, .minute = 15}, -15},
                      TimeCase{"60 45", "00:00", DateTime{.hour = 23, .minute = 59}, -1394},
                      // Rounded after the subtraction: 44.5 - 21 is 23.5, which rounds to 24.
                      TimeCase{"44.5 60", "10:00", DateTime{.hour = 10, .minute = 21}, 24},
                      TimeCase{"45 44.5", "10:00", DateTime{.hour = 10, .minute = 19}, 26}));

TEST(ReadGtUser, SeventhBlankIsLookedForFromTheSecondCharacterAfterTheSixth) {
  // An empty date field: the blank right after the sixth separator does not end it.
  GtUserCall call("B JOHN SMITH X 2400,2400 ANSI  60 45 0 09:50\r\n");
  ReadGtUser(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.LastCallDate, "60");
  EXPECT_EQ(call.door.caller.TimeLeft, -10);
}

TEST(ReadGtUser, ReadsOnlyTheFirstLine) {
  GtUserCall call(RemoteLine() + "z IGNORED LINE\r\n");
  ReadGtUser(call.door, call.door.caller.DropFilePath);
  EXPECT_EQ(call.door.caller.FirstName, "JOHN");
}

TEST(ReadGtUser, TakesALineEndedByLineFeedOrByTheEndOfTheFile) {
  for (const char* ending : {"\n", "", "\x1A"}) {
    GtUserCall call("  B JOHN SMITH X 2400,2400 ANSI 12-20-26 60 45 0 09:50  " +
                    std::string(ending));
    ReadGtUser(call.door, call.door.caller.DropFilePath);
    EXPECT_EQ(call.door.caller.LogonTime, "09:50");
    EXPECT_EQ(call.door.caller.SecurityLevel, 51);
  }
}

struct FailureCase {
  const char* content;
  int16_t code;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.content));
}

class GtUserUnreadable : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GtUserUnreadable, Fails) {
  GtUserCall call(GetParam().content);
  const Failure failure = FailureOf([&] { ReadGtUser(call.door, call.door.caller.DropFilePath); });
  EXPECT_EQ(failure.code, GetParam().code);
  EXPECT_EQ(call.door.caller.DropFileType, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GtUserUnreadable,
    ::testing::Values(FailureCase{"", 62}, FailureCase{"\x1A", 62},
                      FailureCase{"\x1A"
                                  "B JOHN SMITH X 2400 ANSI 12-20-26 60 45 0 09:50",
                                  62},
                      FailureCase{"\r\n", 5}, FailureCase{"      \r\n", 5},
                      FailureCase{"B JOHN SMITH X 2400 ANSI 12-20-26 60 09:50\r\n", 5},
                      FailureCase{"B JOHN SMITH X 2400 ANSI 12-20-26 60 45\r\n", 5},
                      FailureCase{"B\r\n", 5}, FailureCase{"B JOHN SMITH X 2400 ANSI D\r\n", 5}));

TEST(ReadGtUser, MissingFileFailsAtItsLocation) {
  TestSession session;
  session.door.caller.DropFilePath = (session.directory.Path() / "GTUSER.BBS").string();
  const Failure failure =
      FailureOf([&] { ReadGtUser(session.door, session.door.caller.DropFilePath); });
  EXPECT_EQ(failure.code, 53);
  EXPECT_EQ(failure.line, 45);
}

}  // namespace
}  // namespace quorax::testing
