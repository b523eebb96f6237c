// The records a call leaves in the system log: each alias created in the mail log, a fault of
// the service naming its file in the door's own (the journal, for a creation it cannot complete).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/alias/alias_call.h"

namespace quorax {
namespace {

using testing::AliasCall;
using namespace std::chrono_literals;

TEST(MailLog, AnOutgoingAliasIsRecordedWithTheNodeAndTheLocalPartItRoutesTo) {
  AliasCall call;
  call.Types(0ms, "JS\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(
      call.log.Texts(LogFacility::kMail),
      std::vector<std::string>{"node 1: new outgoing alias JS routes to local part john.smith"});
  EXPECT_EQ(call.log.Texts(LogFacility::kDoor), std::vector<std::string>{});
}

TEST(MailLog, AnIncomingAliasIsRecordedAsFiledInLowerCase) {
  AliasCall call;
  call.directory.Write("aliases.db", "JS john.smith\r\n");
  call.directory.Write("users.lst", "john.smith JS\r\n");
  call.Types(0ms, "y");
  call.Types(1s, "Sales\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(
      call.log.Texts(LogFacility::kMail),
      std::vector<std::string>{"node 1: new incoming alias sales routes to local part john.smith"});
}

TEST(MailLog, AnAliasRefusedLeavesNoRecord) {
  AliasCall call;
  call.directory.Write("aliases.db", "JS mary.lee\r\n");
  call.Types(0ms, "js\r");
  call.Types(10s, "QUIT\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.log.Texts(LogFacility::kMail), std::vector<std::string>{});
}

TEST(ServiceFaultRecord, NamesTheFileTheReasonAndTheFailureOnce) {
  AliasCall call;
  std::remove("users.lst");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::string record =
      "node 1: users.lst: No such file or directory (failure 53, File not found)";
  EXPECT_EQ(call.log.Texts(LogFacility::kDoor), std::vector<std::string>{record});
  EXPECT_EQ(call.door.TroubleLines, std::vector<std::string>{record});
}

TEST(ServiceFaultRecord, NamesTheJournalOfAnInterruptedCreationThatCannotBeCompleted) {
  const struct {
    std::string aliasDatabase;
    std::string journal;
    std::string record;
  } cases[] = {
      {"XY x.y\r\n", "Quorax alias creation\r\n0\r\nJS john.smith\r\n0\r\njohn.smith JS\r\nend\r\n",
       "node 1: aliases.db.journal: the journal no longer matches the alias files (failure 75, "
       "Path/File access error)"},
      {"", "not a journal\r\nend\r\n",
       "node 1: aliases.db.journal: not a journal of an alias creation or change (failure "
       "75, Path/File access error)"},
  };
  for (const auto& c : cases) {
    AliasCall call;
    call.directory.Write("aliases.db", c.aliasDatabase);
    call.directory.Write("aliases.db.journal", c.journal);
    call.Types(0ms, "JS\r");
    EXPECT_EQ(call.Run(), kExitDoorDone);
    EXPECT_EQ(call.log.Texts(LogFacility::kDoor), std::vector<std::string>{c.record});
    EXPECT_EQ(call.directory.Read("aliases.db.journal"), c.journal);
  }
}

}  // namespace
}  // namespace quorax
