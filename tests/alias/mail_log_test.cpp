// The records a call leaves in the system log: each alias created or refused in the mail log,
// in name=value fields, a fault of the service naming its file in the door's own (the journal,
// for a creation it cannot complete).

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
  EXPECT_EQ(call.log.Texts(LogFacility::kMail),
            std::vector<std::string>{
                "node=1 action=create kind=outgoing alias=JS local_part=john.smith"});
  EXPECT_EQ(call.log.Texts(LogFacility::kDoor), std::vector<std::string>{});
}

TEST(MailLog, AnIncomingAliasIsRecordedAsFiledInLowerCase) {
  AliasCall call;
  call.directory.Write("aliases.db", "JS john.smith\r\n");
  call.directory.Write("users.lst", "john.smith JS\r\n");
  call.Types(0ms, "y");
  call.Types(1s, "Sales\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.log.Texts(LogFacility::kMail),
            std::vector<std::string>{
                "node=1 action=create kind=incoming alias=sales local_part=john.smith"});
}

TEST(MailLog, ARefusalIsRecordedAtTheLowerPriorityWithItsReason) {
  const struct {
    std::string name;
    std::string aliases;
    std::string users;
    std::string question;  // the answer to the alias-exists question, if it is asked
    std::string alias;
    std::string record;
  } cases[] = {
      {"outgoing in use", "JS mary.lee\r\n", "", "", "js\r",
       "node=1 action=create kind=outgoing alias=js local_part=john.smith status=refused "
       "reason=in_use"},
      {"outgoing forbidden", "", "", "", "Root\r",
       "node=1 action=create kind=outgoing alias=Root local_part=john.smith status=refused "
       "reason=forbidden"},
      {"incoming in use", "JS john.smith\r\nsales mary.lee\r\n", "john.smith JS\r\n", "y",
       "SALES\r",
       "node=1 action=create kind=incoming alias=SALES local_part=john.smith status=refused "
       "reason=in_use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AliasCall call;
    call.directory.Write("aliases.db", c.aliases);
    call.directory.Write("users.lst", c.users);
    if (!c.question.empty()) call.Types(0ms, c.question);
    call.Types(1s, c.alias);
    call.Types(10s, "QUIT\r");
    EXPECT_EQ(call.Run(), kExitDoorDone);
    EXPECT_EQ(call.log.Texts(LogFacility::kMail), std::vector<std::string>{});
    EXPECT_EQ(call.log.Texts(LogFacility::kMailRefusal), std::vector<std::string>{c.record});
  }
}

TEST(MailLog, ACallerWhoseLocalPartIsForbiddenIsRecordedAsRefused) {
  AliasCall call;
  call.directory.Write("forbidden.lst", "john.smith\r\n");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.log.Texts(LogFacility::kMailRefusal),
            std::vector<std::string>{"node=1 action=create local_part=john.smith status=refused "
                                     "reason=reserved_local_part"});
}

TEST(MailLog, ACreationCompletedAfterAnInterruptionIsRecordedBeforeTheNewOne) {
  AliasCall call;
  call.directory.Write("aliases.db", "AB a.b\r\n");
  call.directory.Write("aliases.db.journal",
                       "Quorax alias creation\r\n0\r\nAB a.b\r\n0\r\na.b AB\r\nend\r\n");
  call.Types(0ms, "JS\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.log.Texts(LogFacility::kMail),
            (std::vector<std::string>{
                "node=1 action=create kind=outgoing alias=AB local_part=a.b (completed after an "
                "interrupted creation)",
                "node=1 action=create kind=outgoing alias=JS local_part=john.smith"}));
  EXPECT_EQ(call.directory.Read("users.lst"), "a.b AB\r\njohn.smith JS\r\n");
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
      {"", "Quorax alias creation\r\n0\r\nroot x.y\r\n0\r\nx.y root\r\nend\r\n",
       "node 1: aliases.db.journal: line 3 holds a forbidden alias (failure 75, Path/File access "
       "error)"},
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
