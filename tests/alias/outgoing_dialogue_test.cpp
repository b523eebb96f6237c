#include "alias/outgoing_dialogue.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "platform/process/clock.h"
#include "terminal/key_codes.h"
#include "tests/alias/alias_call.h"

namespace quorax {
namespace {

using testing::AliasCall;
using testing::Centred;
using testing::CrLfLines;
using namespace std::chrono_literals;

constexpr std::size_t kRow8 = 7;  // index of a row in a page's rows
constexpr std::size_t kRow10 = 9;
constexpr std::size_t kRow11 = 10;
constexpr std::size_t kRow12 = 11;

const std::string kPrompt = "Enter the alias you would like to use (10 Chrs MAX) QUIT to quit : ";
const std::string kCurrentAddress = "Your current email address is : john.smith@bbs.example.org";

TEST(OutgoingAliasDialogue, ANewCallerCreatesAnAliasInBothFiles) {
  AliasCall call;
  call.Types(0ms, "JS\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS john.smith"}));
  EXPECT_EQ(call.Users(), (std::vector<std::string>{"john.smith JS"}));

  const std::string confirmation = "Your new internet email address is now : JS@bbs.example.org";
  EXPECT_EQ(call.TimesSent(confirmation + "\x1b[0m\a"), 2);  // shown twice, with a bell each
  const std::vector<std::string> page = call.PageWith(confirmation);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[kRow8], kPrompt + "JS");
  EXPECT_EQ(page[kRow10], Centred(confirmation));
  EXPECT_EQ(page[kRow11], Centred("Searching database for JS please wait ...."));
  EXPECT_GE(call.clock.Now(), AliasCall::kDialogueStart + DelayLength(4));
  EXPECT_LT(call.clock.Now(), AliasCall::kDialogueStart + DelayLength(4) + 1s);
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
}

TEST(OutgoingAliasDialogue, ShowsTheCurrentAddressUnderThePrompt) {
  AliasCall call;
  call.Types(0ms, "QUIT\r");
  call.Run();
  const std::vector<std::string> page = call.PageWith(kCurrentAddress);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[kRow10], Centred(kCurrentAddress));
  EXPECT_EQ(page[kRow8], kPrompt + "QUIT");
}

TEST(OutgoingAliasDialogue, AnAliasInUseInAnyCaseIsRefusedAndTheDialogueStartsOver) {
  AliasCall call;
  call.directory.Write("aliases.db", "js mary.smith\r\n");
  call.Types(0ms, "JS\r");
  call.Types(6s, "QUIT\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  // The notice replaces the longer address on its row: nothing of the address is left.
  const std::string notice = "[ JS is already in use. Please select another alias ! ]";
  EXPECT_EQ(call.PageWith(notice)[kRow10], Centred(notice));
  EXPECT_EQ(call.TimesSent(kCurrentAddress), 2);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"js mary.smith"}));
  EXPECT_TRUE(call.Users().empty());
}

TEST(OutgoingAliasDialogue, AForbiddenAliasIsRefusedInRedCapitals) {
  AliasCall call;
  call.Types(0ms, "Root\r");
  call.Types(6s, "quit\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::string notice =
      "[ ROOT MAY NOT BE USED ON THIS SYSTEM. PLEASE SELECT ANOTHER ALIAS ! ]";
  const std::vector<std::string> page = call.PageWith(notice);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[kRow12], Centred(notice));
  for (const ScreenBuffer& screen : call.CallerPages()) {
    if (screen.RowText(12).find(notice) != std::string::npos) {
      EXPECT_EQ(screen.At(12, 6).attribute, 0x04);
    }
  }
  EXPECT_TRUE(call.Aliases().empty());
  EXPECT_TRUE(call.Users().empty());
}

TEST(OutgoingAliasDialogue, AnEmptyAnswerStartsOverWithoutSearching) {
  AliasCall call;
  std::remove("aliases.db");
  call.Types(0ms, "\r");
  call.Types(2s, "QUIT\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent(kCurrentAddress), 2);
  EXPECT_EQ(call.TimesSent("Searching database"), 0);
  EXPECT_FALSE(call.directory.Exists("Quorax.ERR"));
}

class QuitAnswer : public ::testing::TestWithParam<std::string> {};

TEST_P(QuitAnswer, EndsTheDoorWithTheDropFileWrittenBack) {
  AliasCall call;
  call.Types(0ms, GetParam() + "\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent("Searching database"), 0);
  EXPECT_TRUE(call.Aliases().empty());
  EXPECT_TRUE(call.Users().empty());
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
}

INSTANTIATE_TEST_SUITE_P(AnyCase, QuitAnswer, ::testing::Values("quit", "Quit", "QUIT"));

TEST(OutgoingAliasDialogue, AnInvalidAliasIsRefusedBeforeAnySearch) {
  AliasCall call;
  call.Types(0ms, "a b\r");
  call.Types(6s, "|cat\r");
  call.Types(12s, "QUIT\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::string notice =
      "[ a b is not a valid alias. Use only letters, digits and \". - _\" ! ]";
  EXPECT_EQ(call.PageWith(notice)[kRow10], Centred(notice));
  EXPECT_EQ(call.TimesSent("|cat is not a valid alias."), 1);
  EXPECT_EQ(call.TimesSent("Searching database"), 0);
  EXPECT_TRUE(call.Aliases().empty());
  EXPECT_TRUE(call.Users().empty());
}

// The caller reads why the door ends, held on the screen before it goes.
TEST(OutgoingAliasDialogue, ATimeOutSaysSoAndQuitsWithoutSearchingOrWriting) {
  AliasCall call;
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_GE(call.clock.Now(), AliasCall::kDialogueStart + 30s + DelayLength(4));
  EXPECT_EQ(call.TimesSent("Searching database"), 0);
  EXPECT_TRUE(call.Aliases().empty());
  EXPECT_TRUE(call.Users().empty());
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
  const std::vector<std::string> page = call.PageWith(testing::kTimeRanOut);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[kRow12], Centred(std::string(testing::kTimeRanOut)));
  EXPECT_LT(call.Sent().find(testing::kTimeRanOut), call.Sent().find("Thank you for using"));
}

// The sysop chats for two minutes, four times the prompt's 30 seconds; the caller then has the
// prompt's whole time again and gets the alias.
TEST(OutgoingAliasDialogue, AChatLongerThanTheEntrysTimeLeavesTheCallerTheWholeTime) {
  AliasCall call;
  call.keys.Press(AliasCall::kDialogueStart + 5s, testing::ExtendedKey(scan_code::kF10));
  call.Types(30s, "Hi sysop, I want an alias\r");
  call.keys.Press(AliasCall::kDialogueStart + 125s, "\x1b");
  call.Types(127s, "\r");  // the pause after the chat
  call.Types(150s, "JS\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent("Sysop CHAT ended at "), 1);
  EXPECT_EQ(call.TimesSent(testing::kTimeRanOut), 0);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS john.smith"}));
  EXPECT_EQ(call.Users(), (std::vector<std::string>{"john.smith JS"}));
}

// The caller's outgoing alias made on another node while this one waited at the prompt: the
// dialogue writes nothing, tells the caller, and the next pass asks the alias-exists question.
TEST(OutgoingAliasDialogue, AnOutgoingAliasMadeMeanwhileElsewhereStopsTheCreation) {
  testing::AnsiCall call;
  testing::AliasSystem system(call.directory);
  call.directory.Write("aliases.db", "JSM john.smith\r\n");
  call.directory.Write("users.lst", "john.smith JSM\r\n");
  AliasService service(call.door);
  service.settings = {"aliases.db", "users.lst", "forbidden.lst", "@bbs.example.org"};
  service.DefaultLocalPart = "john.smith";
  service.DefaultAddress = "john.smith@bbs.example.org";
  call.line.Arrive(0ms, "JS\r");
  EXPECT_EQ(OutgoingAliasDialogue(service), DialogueEnd::kNewPass);
  const std::string notice = "[ Your outgoing alias was created meanwhile on another node ! ]";
  EXPECT_EQ(call.CallerRows()[kRow10], Centred(notice));
  EXPECT_EQ(CrLfLines(call.directory.Read("aliases.db")),
            (std::vector<std::string>{"JSM john.smith"}));
  EXPECT_EQ(CrLfLines(call.directory.Read("users.lst")),
            (std::vector<std::string>{"john.smith JSM"}));
}

}  // namespace
}  // namespace quorax
