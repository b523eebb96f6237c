#include "alias/incoming_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/alias/alias_call.h"

namespace quorax {
namespace {

using testing::AliasCall;
using testing::Centred;
using namespace std::chrono_literals;

constexpr std::size_t kRow8 = 7;
constexpr std::size_t kRow11 = 10;
constexpr std::size_t kRow12 = 11;

const std::string kPrompt = "Enter a new INCOMING alias (Max 10 chrs) QUIT to quit) : ";

// JOHN SMITH already has the outgoing alias JS and answers Y to the question.
struct IncomingCall : AliasCall {
  IncomingCall() {
    directory.Write("aliases.db", "JS john.smith\r\n");
    directory.Write("users.lst", "john.smith JS\r\n");
    Types(0ms, "y");
  }
};

TEST(IncomingAliasDialogue, StoresAndConfirmsTheAliasLowerCased) {
  IncomingCall call;
  call.Types(1s, "Sales\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS john.smith", "sales john.smith"}));
  EXPECT_EQ(call.Users(), (std::vector<std::string>{"john.smith JS"}));
  const std::string confirmation =
      "Your new  incoming alias has been set to : sales@bbs.example.org";
  const std::vector<std::string> page = call.PageWith(confirmation);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[kRow11], Centred(confirmation));
  EXPECT_EQ(page[kRow8], "   " + kPrompt + "Sales");
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "44");
}

TEST(IncomingAliasDialogue, AnAliasInUseIsRefusedAndAskedForAgain) {
  IncomingCall call;
  call.Types(1s, "js\r");
  call.Types(7s, "QUIT\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::string notice = "That alias is already in use.... Please select another one !";
  EXPECT_EQ(call.PageWith(notice)[kRow11], Centred(notice));
  EXPECT_EQ(call.TimesSent(kPrompt), 2);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS john.smith"}));
}

TEST(IncomingAliasDialogue, AForbiddenAliasIsRefusedAsInTheOutgoingDialogue) {
  IncomingCall call;
  call.Types(1s, "Postmaster\r");
  call.Types(7s, "quit\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::string notice =
      "[ POSTMASTER MAY NOT BE USED ON THIS SYSTEM. PLEASE SELECT ANOTHER ALIAS ! ]";
  EXPECT_EQ(call.PageWith(notice)[kRow12], Centred(notice));
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS john.smith"}));
}

TEST(IncomingAliasDialogue, AnInvalidAliasIsRefusedAndAskedForAgain) {
  IncomingCall call;
  call.Types(1s, "a@b\r");
  call.Types(7s, "QUIT\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::string notice =
      "That alias is not valid.... Please use only letters, digits and \". - _\" !";
  EXPECT_EQ(call.PageWith(notice)[kRow11], Centred(notice));
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS john.smith"}));
}

TEST(IncomingAliasDialogue, AnEmptyAnswerRedrawsTheBannerAndAsksAgain) {
  IncomingCall call;
  call.Types(1s, "\r");
  call.Types(2s, "QUIT\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent(kPrompt), 2);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS john.smith"}));
}

TEST(IncomingAliasDialogue, ATimeOutSaysSoAndQuitsWithoutWriting) {
  IncomingCall call;
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_GE(call.clock.Now(), AliasCall::kDialogueStart + 29s);
  EXPECT_EQ(call.TimesSent(kPrompt), 1);
  EXPECT_EQ(call.Aliases(), (std::vector<std::string>{"JS john.smith"}));
  const std::vector<std::string> page = call.PageWith(testing::kTimeRanOut);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[kRow12], Centred(std::string(testing::kTimeRanOut)));
}

}  // namespace
}  // namespace quorax
