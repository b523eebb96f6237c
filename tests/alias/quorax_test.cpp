#include "alias/quorax.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "terminal/key_codes.h"
#include "tests/alias/alias_call.h"
#include "tests/harness/scripted_keys.h"

namespace quorax {
namespace {

using testing::AliasCall;
using testing::Centred;
using testing::CrLfLines;
using testing::CrLfText;
using namespace std::chrono_literals;

const std::string kQuestion = "Would you like to create another incoming alias (Y/N) : ";
const std::string kIncomingPrompt = "Enter a new INCOMING alias (Max 10 chrs) QUIT to quit) : ";
const std::string kAliasPrompt = "Enter the alias you would like to use";

TEST(RunDoor, SetsTheDoorsTitleAndVersion) {
  AliasCall call;
  call.Types(0ms, "QUIT\r");
  call.Run();
  EXPECT_EQ(call.door.DoorTitle, "Quorax");
  EXPECT_EQ(call.door.DoorVersion, " 1.01\xE1");
}

TEST(RunDoor, TheBbsNameOfTheSettingsIsWrittenBack) {
  AliasCall call;
  call.Types(0ms, "QUIT\r");
  call.Run();
  EXPECT_EQ(call.door.caller.DropBbsName, "Springfield BBS");
}

TEST(RunDoor, AThreeWordNameGivesALocalPartWithoutBlanks) {
  std::vector<std::string> doorSys = testing::DoorSysLines();
  doorSys[9] = "Mary Ann Lee";
  AliasCall call;
  call.directory.Write("DOOR.SYS", CrLfText(doorSys));
  call.Types(0ms, "MAL\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent("Your current email address is : mary.ann.lee@bbs.example.org"), 1);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"MAL mary.ann.lee"}));
  EXPECT_EQ(call.Users(), (std::vector<std::string>{"mary.ann.lee MAL"}));
}

TEST(RunDoor, AnAccentedNameGivesAnAsciiLocalPart) {
  std::vector<std::string> doorSys = testing::DoorSysLines();
  doorSys[9] = "J\x82R\x93ME CAF\x90";
  AliasCall call;
  call.directory.Write("DOOR.SYS", CrLfText(doorSys));
  call.Types(0ms, "JC\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent("Your current email address is : jerome.cafe@bbs.example.org"), 1);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JC jerome.cafe"}));
  EXPECT_EQ(call.Users(), (std::vector<std::string>{"jerome.cafe JC"}));
}

// A caller whose name gives a forbidden local part (in any case) or none at all.
struct UnusableNameCase {
  const char* name;
  std::string fullName;
  std::string notice;
};

std::ostream& operator<<(std::ostream& out, const UnusableNameCase& c) {
  return out << c.name;
}

class UnusableName : public ::testing::TestWithParam<UnusableNameCase> {};

TEST_P(UnusableName, GetsANoticeAndNoAliasAndTheDoorQuits) {
  std::vector<std::string> doorSys = testing::DoorSysLines();
  doorSys[9] = GetParam().fullName;
  AliasCall call;
  call.directory.Write("DOOR.SYS", CrLfText(doorSys));
  call.Types(0ms, "JS\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::vector<std::string> page = call.PageWith(GetParam().notice);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[11], Centred(GetParam().notice));
  EXPECT_EQ(call.TimesSent(kAliasPrompt), 0);
  EXPECT_EQ(call.TimesSent(kQuestion), 0);
  EXPECT_TRUE(call.Aliases().empty());
  EXPECT_TRUE(call.Users().empty());
  EXPECT_FALSE(call.directory.Exists("Quorax.ERR"));
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnusableName,
    ::testing::Values(
        UnusableNameCase{"Root", "Root",
                         "[ ROOT MAY NOT BE USED ON THIS SYSTEM. PLEASE ASK YOUR SYSOP ! ]"},
        UnusableNameCase{"PostmasterInCapitals", "POSTMASTER",
                         "[ POSTMASTER MAY NOT BE USED ON THIS SYSTEM. PLEASE ASK YOUR SYSOP ! ]"},
        UnusableNameCase{"NoLetterOrDigit", "!!! \xC4\xC4",
                         "[ YOUR NAME GIVES NO E-MAIL ADDRESS. PLEASE ASK YOUR SYSOP ! ]"}));

TEST(RunDoor, AReservedLocalPartWithAnOldOutgoingAliasGetsNoIncomingOne) {
  std::vector<std::string> doorSys = testing::DoorSysLines();
  doorSys[9] = "SYSOP";
  AliasCall call;
  call.directory.Write("DOOR.SYS", CrLfText(doorSys));
  call.directory.Write("aliases.db", "SO sysop\r\n");
  call.directory.Write("users.lst", "sysop SO\r\n");
  call.Types(0ms, "y");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent(kQuestion), 0);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"SO sysop"}));
}

// JOHN SMITH has the outgoing alias JS, so the question comes instead of the alias prompt.
struct CallerWithAlias : AliasCall {
  CallerWithAlias() {
    directory.Write("aliases.db", "JS john.smith\r\n");
    directory.Write("users.lst", "john.smith JS\r\n");
  }
};

TEST(AliasExistsQuestion, ReplacesTheOutgoingPrompt) {
  CallerWithAlias call;
  call.Types(0ms, "n");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::vector<std::string> page = call.PageWith(kQuestion);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[6], "You already have an alias defined. You may only have one outgoing alias");
  EXPECT_EQ(page[7], kQuestion + "n");
  EXPECT_EQ(call.TimesSent(kAliasPrompt), 0);
}

class YesAnswer : public ::testing::TestWithParam<std::string> {};

TEST_P(YesAnswer, LeadsToTheIncomingDialogue) {
  CallerWithAlias call;
  call.Types(0ms, GetParam());
  call.Types(1s, "QUIT\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent(kIncomingPrompt), 1);
}

INSTANTIATE_TEST_SUITE_P(EitherCase, YesAnswer, ::testing::Values("y", "Y"));

class NoAnswer : public ::testing::TestWithParam<std::string> {};

TEST_P(NoAnswer, EndsTheDoorWithTheDropFileWrittenBack) {
  CallerWithAlias call;
  call.Types(0ms, GetParam());
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent(kQuestion), 1);
  EXPECT_EQ(call.TimesSent(kIncomingPrompt), 0);
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS john.smith"}));
}

INSTANTIATE_TEST_SUITE_P(EitherCase, NoAnswer, ::testing::Values("n", "N"));

class OtherAnswer : public ::testing::TestWithParam<std::string> {};

TEST_P(OtherAnswer, AsksTheQuestionAgain) {
  CallerWithAlias call;
  call.Types(0ms, GetParam());
  call.Types(1s, "n");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent(kQuestion), 2);
  EXPECT_FALSE(call.directory.Exists("Quorax.ERR"));
}

INSTANTIATE_TEST_SUITE_P(EmptyOrAnotherKey, OtherAnswer, ::testing::Values("\r", "x", "1"));

// The question waits 330 seconds, longer than the keyboard timeout; a key of the sysop's keeps
// the call from timing out first.
TEST(AliasExistsQuestion, ATimeOutQuits) {
  CallerWithAlias call;
  call.keys.Press(AliasCall::kDialogueStart + 200s, testing::ExtendedKey(scan_code::kUp));
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_GE(call.clock.Now(), AliasCall::kDialogueStart + 329s);
  EXPECT_EQ(call.TimesSent(kQuestion), 1);
  EXPECT_EQ(call.TimesSent(kIncomingPrompt), 0);
  EXPECT_EQ(call.TimesSent("Keyboard timeout"), 0);
  EXPECT_EQ(call.TimesSent(testing::kTimeRanOut), 1);
}

TEST(RunDoor, ALocalRunNamesItsConfigurationFirst) {
  AliasCall call{AliasCall::Local{}};
  // The local caller is SysOp, whose local part a forbidden sysop would reserve.
  call.directory.Write("forbidden.lst", CrLfText({"root", "postmaster"}));
  call.keys.Press(1s, "\r");
  for (const char key : std::string("JS\r")) call.keys.Press(3s, std::string(1, key));
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS sysop"}));
  EXPECT_EQ(call.Users(), (std::vector<std::string>{"sysop JS"}));
}

// A failed service step: the fault log, the malfunction screen, the exit's own record, and
// the drop file written back.
void ExpectServiceFault(AliasCall& call, int16_t code) {
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::string number = "Error number :  " + std::to_string(code) + " on 12-22-2026 at ";
  const std::vector<std::string> log = CrLfLines(call.directory.Read("Quorax.ERR"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], std::string(64, '*'));
  EXPECT_TRUE(log[1].starts_with(number)) << log[1];
  const std::vector<std::string> page =
      call.PageWith("Due to a door malfunction the door will terminate. Please inform your sysop");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[11], Centred(log[1]));
  const std::vector<std::string> wicker = CrLfLines(call.directory.Read("WICKER.ERR"));
  ASSERT_EQ(wicker.size(), 1u);
  EXPECT_TRUE(wicker[0].starts_with("Wickerbay: ERROR #  " + std::to_string(code) +
                                    "  AT LINE  0  ON 12-22-2026 AT "))
      << wicker[0];
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
}

TEST(ServiceFault, SettingsOfFewerThanNineLinesAreInputPastEnd) {
  AliasCall call;
  std::vector<std::string> lines = testing::AliasSystem::ConfigurationLines();
  lines.pop_back();
  call.directory.Write("quorax.cfg", CrLfText(lines));
  ExpectServiceFault(call, 62);
}

TEST(ServiceFault, AMissingUserListIsFileNotFound) {
  AliasCall call;
  std::remove("users.lst");
  ExpectServiceFault(call, 53);
}

TEST(ServiceFault, AMissingAliasDatabaseIsFoundWhenAnAliasIsSearched) {
  AliasCall call;
  std::remove("aliases.db");
  call.Types(0ms, "JS\r");
  ExpectServiceFault(call, 53);
  EXPECT_TRUE(call.Users().empty());
}

TEST(ServiceFault, AFaultLogThatCannotBeWrittenStillEndsTheDoorThroughTheQuitPath) {
  AliasCall call;
  std::remove("users.lst");
  ::mkdir("Quorax.ERR", 0700);
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_FALSE(
      call.PageWith("Due to a door malfunction the door will terminate. Please inform your sysop")
          .empty());
  EXPECT_EQ(CrLfLines(call.directory.Read("WICKER.ERR")).size(), 1u);
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
}

// A FIFO nobody reads at a log's name would hold an opening for ever: it is skipped, and the
// fault path goes on to the quit.
TEST(ServiceFault, AFifoAtTheFaultLogsNameIsSkipped) {
  AliasCall call;
  std::remove("users.lst");
  ASSERT_EQ(::mkfifo("Quorax.ERR", 0600), 0);
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_FALSE(
      call.PageWith("Due to a door malfunction the door will terminate. Please inform your sysop")
          .empty());
  EXPECT_EQ(CrLfLines(call.directory.Read("WICKER.ERR")).size(), 1u);
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
}

// Sysops point the logs elsewhere on purpose.
TEST(ServiceFault, ASymbolicLinkAtTheFaultLogsNameIsFollowed) {
  AliasCall call;
  std::remove("users.lst");
  call.directory.Write("logs/quorax.log", "");
  ASSERT_EQ(::symlink("logs/quorax.log", "Quorax.ERR"), 0);
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(CrLfLines(call.directory.Read("logs/quorax.log")).size(), 2u);
}

TEST(ServiceFault, AFifoAtTheExitsLogNameDoesNotHoldTheDoor) {
  AliasCall call;
  std::remove("users.lst");
  ASSERT_EQ(::mkfifo("WICKER.ERR", 0600), 0);
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(CrLfLines(call.directory.Read("Quorax.ERR")).size(), 2u);
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
}

TEST(ServiceFault, AFailureInsideStartUpIsTheFrameworksAlone) {
  AliasCall call;
  std::remove("DOOR.SYS");
  EXPECT_EQ(call.Run(), kExitDoorFailed);
  EXPECT_FALSE(call.directory.Exists("Quorax.ERR"));
  EXPECT_TRUE(call.directory.Exists("WICKER.ERR"));
}

}  // namespace
}  // namespace quorax
