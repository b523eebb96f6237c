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

namespace quorax {
namespace {

// A journal that is no creation's record is refused before anything is cut or appended, and
// check names it with the reason.
TEST(CraftedJournal, LeavesEveryFileUnchangedAndCheckNamesTheReason) {
  const struct {
    std::string name;
    std::string aliases;
    std::string journal;
    std::string reason;
  } cases[] = {
      {"forbidden alias", "AB a.b\r\n",
       "Quorax alias creation\r\n8\r\nroot x.y\r\n8\r\nx.y root\r\nend\r\n",
       "line 3 holds a forbidden alias"},
      {"forbidden local part", "AB a.b\r\n",
       "Quorax alias creation\r\n8\r\nXY abuse\r\n8\r\nabuse XY\r\nend\r\n",
       "line 3 holds a forbidden local part"},
      {"control bytes", "AB a.b\r\n",
       "Quorax alias creation\r\n8\r\nXY x\x1b[2J\r\n8\r\nx\x1b[2J XY\r\nend\r\n",
       "line 3 holds a byte outside printable ASCII"},
      {"a line end inside a line", "AB a.b\n",
       "Quorax alias creation\r\n0\r\nAB a.b\nXY x\r\n8\r\nx XY\r\nend\r\n",
       "line 3 holds a byte outside printable ASCII"},
      {"an alias the rule refuses", "AB a.b\r\n",
       "Quorax alias creation\r\n8\r\n|cat x\r\n8\r\nx |cat\r\nend\r\n",
       "line 3 holds an alias the alias rule refuses"},
      {"lines that disagree", "AB a.b\r\n",
       "Quorax alias creation\r\n8\r\nXY x.y\r\n8\r\nq.q XY\r\nend\r\n",
       "line 5 is not line 3's local part and alias"},
      {"a length inside a line", "AB a.b\r\nJS john.smith",
       "Quorax alias creation\r\n12\r\nXY ohn.smith\r\n8\r\nohn.smith XY\r\nend\r\n",
       "line 2 is no line's place in the alias database"},
      {"a length past the end", "AB a.b\r\n",
       "Quorax alias creation\r\n99\r\nXY x.y\r\n8\r\nx.y XY\r\nend\r\n",
       "the journal no longer matches the alias files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AliasSystem system(c.aliases, CrLfText({"a.b AB"}));
    system.directory.Write(kJournal, c.journal);
    const Failure failure =
        testing::FailureOf([] { CreateOutgoingAlias(kSettings, "MS", "mary.smith"); });
    EXPECT_EQ(failure.code, failure_code::kPathFileAccessError);
    EXPECT_EQ(failure.path, kJournal);
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_EQ(system.directory.Read("aliases.db"), c.aliases);
    EXPECT_EQ(system.directory.Read("users.lst"), "a.b AB\r\n");
    EXPECT_EQ(system.directory.Read(kJournal), c.journal);
    const testing::ToolRun check = system.Run({"check"});
    EXPECT_EQ(check.exitCode, kToolFoundNo);
    if (c.reason.starts_with("line")) {
      EXPECT_NE(
          check.out.find("aliases.db.journal:1: creation journal " + c.reason + "; left alone"),
          std::string::npos)
          << check.out;
    }
  }
}

}  // namespace
}  // namespace quorax
