// Outgoing creations interrupted at every point between their journal and its removal, as a
// node killed there leaves them, then completed by the next creation; what check and export
// make of a creation left unfinished.

#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alias/alias_creation.h"
#include "alias/creation_journal.h"
#include "platform/process/failure.h"
#include "tests/harness/child_process.h"
#include "tests/harness/failure_of.h"
#include "tests/tools/aliases/alias_system.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

// The step in the test's name; found beside CreationStep, in this namespace, by the printer.
static void PrintTo(CreationStep step, std::ostream* out) {
  *out << (step == CreationStep::kJournalWritten      ? "journal written"
           : step == CreationStep::kAliasLineAppended ? "alias line appended"
                                                      : "user line appended");
}

namespace {

using testing::AliasSystem;
using testing::CrLfLines;
using testing::CrLfText;
using testing::OutputLines;

const ServiceSettings kSettings{"aliases.db", "users.lst", "forbidden.lst", "@bbs.example.org"};
const std::string kJournal = "aliases.db.journal";

// The system of one caller, a.b with the alias AB.
struct OneCallerSystem : AliasSystem {
  OneCallerSystem() : AliasSystem(CrLfText({"AB a.b"}), CrLfText({"a.b AB"})) {}

  std::vector<std::string> Aliases() const { return CrLfLines(directory.Read("aliases.db")); }
  std::vector<std::string> Users() const { return CrLfLines(directory.Read("users.lst")); }
};

// john.smith asks for JS in a child killed at `step`.
void KillCreationAt(CreationStep step) {
  const int result = testing::RunInChild([step] {
    CreateOutgoingAlias(kSettings, "JS", "john.smith", [step](CreationStep reached) {
      if (reached == step) ::raise(SIGKILL);
    });
    return 0;
  });
  ASSERT_EQ(result, 1000 + SIGKILL);
}

class KilledCreation : public ::testing::TestWithParam<CreationStep> {};

TEST_P(KilledCreation, IsCompletedByTheNextCreationAndTheFilesAreSound) {
  OneCallerSystem system;
  KillCreationAt(GetParam());
  ASSERT_TRUE(system.directory.Exists(kJournal));
  EXPECT_EQ(system.Run({"check"}).exitCode, kToolFoundNo);

  EXPECT_EQ(CreateOutgoingAlias(kSettings, "MS", "mary.smith"), AliasVerdict::kCreated);
  EXPECT_EQ(system.Aliases(),
            (std::vector<std::string>{"AB a.b", "JS john.smith", "MS mary.smith"}));
  EXPECT_EQ(system.Users(), (std::vector<std::string>{"a.b AB", "john.smith JS", "mary.smith MS"}));
  EXPECT_FALSE(system.directory.Exists(kJournal));
  const testing::ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, kToolDone) << check.out;
}

TEST_P(KilledCreation, IsCompletedByAnIncomingCreationToo) {
  OneCallerSystem system;
  KillCreationAt(GetParam());
  EXPECT_EQ(CreateIncomingAlias(kSettings, "Sales", "a.b"), AliasVerdict::kCreated);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"AB a.b", "JS john.smith", "sales a.b"}));
  EXPECT_EQ(system.Users(), (std::vector<std::string>{"a.b AB", "john.smith JS"}));
  EXPECT_EQ(system.Run({"check"}).exitCode, kToolDone);
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledCreation,
                         ::testing::Values(CreationStep::kJournalWritten,
                                           CreationStep::kAliasLineAppended,
                                           CreationStep::kUserLineAppended));

TEST(KilledCreation, CheckNamesThePendingLinesAndExportWritesTheCompletedState) {
  OneCallerSystem system;
  KillCreationAt(CreationStep::kAliasLineAppended);
  const testing::ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, kToolFoundNo);
  EXPECT_EQ(OutputLines(check.out).front(),
            "aliases.db.journal:5: pending creation: \"john.smith JS\" is not yet in users.lst; "
            "the next alias creation appends it");
  EXPECT_EQ(OutputLines(check.out).size(), 2u);

  EXPECT_EQ(system.Run({"export", "postfix", "."}).exitCode, kToolDone);
  EXPECT_EQ(system.directory.Read("virtual"),
            "AB@bbs.example.org a.b@bbs.example.org\n"
            "JS@bbs.example.org john.smith@bbs.example.org\n");
  EXPECT_EQ(system.directory.Read("sender_canonical"),
            "a.b@bbs.example.org AB@bbs.example.org\n"
            "john.smith@bbs.example.org JS@bbs.example.org\n");
  // The tool never writes the alias files.
  EXPECT_EQ(system.Users(), (std::vector<std::string>{"a.b AB"}));
}

TEST(KilledCreation, AJournalTheFilesNoLongerMatchIsLeftAloneAndReported) {
  OneCallerSystem system;
  KillCreationAt(CreationStep::kAliasLineAppended);
  system.directory.Write("users.lst", CrLfText({"a.b AB", "x.y XY"}));  // edited by hand
  const std::string journal = system.directory.Read(kJournal);
  EXPECT_EQ(testing::FailureOf([] { CreateOutgoingAlias(kSettings, "MS", "mary.smith"); }).code,
            failure_code::kPathFileAccessError);
  EXPECT_EQ(system.directory.Read(kJournal), journal);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"AB a.b", "JS john.smith"}));
  const testing::ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, kToolFoundNo);
  EXPECT_EQ(OutputLines(check.out).front(),
            "aliases.db.journal:5: pending creation: \"john.smith JS\" does not match users.lst "
            "from byte 8 on (changed meanwhile); left alone");
}

TEST(KilledCreation, AJournalCutShortIsRemovedAndNothingOfItAppended) {
  OneCallerSystem system;
  system.directory.Write(kJournal, "Quorax alias creation\r\n8\r\nJS john.sm");
  const testing::ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, kToolFoundNo);
  EXPECT_EQ(CreateOutgoingAlias(kSettings, "MS", "mary.smith"), AliasVerdict::kCreated);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"AB a.b", "MS mary.smith"}));
  EXPECT_FALSE(system.directory.Exists(kJournal));
}

}  // namespace
}  // namespace quorax
