// Changes made while doors create aliases, and changes killed at every step: no creation lost,
// the files in step, the old files or the new ones and never a mixture.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alias/alias_creation.h"
#include "tests/harness/child_process.h"
#include "tests/harness/failure_of.h"
#include "tests/tools/aliases/alias_system.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

// The step in the test's name; found beside ChangeStep, in this namespace, by the printer.
static void PrintTo(ChangeStep step, std::ostream* out) {
  *out << (step == ChangeStep::kFilesStaged             ? "files staged"
           : step == ChangeStep::kJournalWritten        ? "journal written"
           : step == ChangeStep::kAliasDatabaseReplaced ? "alias database replaced"
                                                        : "user list replaced");
}

namespace {

using testing::AliasSystem;
using testing::CrLfLines;
using testing::CrLfText;

const ServiceSettings kSettings{"aliases.db", "users.lst", "forbidden.lst", "@bbs.example.org"};

struct TwoCallerSystem : AliasSystem {
  TwoCallerSystem()
      : AliasSystem(CrLfText({"AB a.b", "sales a.b", "JS john.smith"}),
                    CrLfText({"a.b AB", "john.smith JS"})) {}
};

class KilledChange : public ::testing::TestWithParam<ChangeStep> {};

TEST_P(KilledChange, LeavesTheOldFilesOrTheNewOnesToTheNextLockHolder) {
  TwoCallerSystem system;
  const ChangeStep step = GetParam();
  const int result = testing::RunInChild([&] {
    system.Run({"rename", "AB", "Abe"}, DiscardingSystemLog(), [step](ChangeStep reached) {
      if (reached == step) ::raise(SIGKILL);
    });
    return 0;
  });
  ASSERT_EQ(result, 1000 + SIGKILL);

  EXPECT_EQ(CreateOutgoingAlias(kSettings, "MS", "mary.smith"), AliasVerdict::kCreated);
  const bool renamed = step != ChangeStep::kFilesStaged;
  const std::string alias = renamed ? "Abe" : "AB";
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{alias + " a.b", "sales a.b",
                                                        "JS john.smith", "MS mary.smith"}));
  EXPECT_EQ(system.Users(),
            (std::vector<std::string>{"a.b " + alias, "john.smith JS", "mary.smith MS"}));
  EXPECT_FALSE(system.directory.Exists("aliases.db.journal"));
  EXPECT_FALSE(system.directory.Exists("users.lst.new"));
  const testing::ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, kToolDone) << check.out;
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledChange,
                         ::testing::Values(ChangeStep::kFilesStaged, ChangeStep::kJournalWritten,
                                           ChangeStep::kAliasDatabaseReplaced,
                                           ChangeStep::kUserListReplaced));

TEST(KilledChange, AJournalCutShortTakesTheNewFilesAwayAndChangesNothing) {
  TwoCallerSystem system;
  system.directory.Write("aliases.db.new", "XY x.y\r\n");
  system.directory.Write("aliases.db.journal", "Quorax alias change\r\n8\r\n-");
  EXPECT_EQ(CreateOutgoingAlias(kSettings, "MS", "mary.smith"), AliasVerdict::kCreated);
  EXPECT_EQ(system.Aliases().front(), "AB a.b");
  EXPECT_FALSE(system.directory.Exists("aliases.db.new"));
  EXPECT_FALSE(system.directory.Exists("aliases.db.journal"));
}

// A change journal whose new file is not what it says is left alone with every file.
TEST(KilledChange, AChangeJournalTheFilesDoNotMatchIsLeftAlone) {
  const struct {
    std::string name;
    std::string newFile;
    std::string journal;
    std::string reason;
  } cases[] = {
      {"a new file of another length", "XY x.y\r\n", "Quorax alias change\r\n99\r\n-\r\nend\r\n",
       "aliases.db.new is not of the journal's length"},
      {"no new file and the old one of another length", "",
       "Quorax alias change\r\n99\r\n-\r\nend\r\n", "the journal no longer matches aliases.db"},
      {"not a number", "", "Quorax alias change\r\nmany\r\n-\r\nend\r\n",
       "not a journal of an alias creation or change"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCallerSystem system;
    if (!c.newFile.empty()) system.directory.Write("aliases.db.new", c.newFile);
    system.directory.Write("aliases.db.journal", c.journal);
    const std::string aliases = system.directory.Read("aliases.db");
    const Failure failure =
        testing::FailureOf([] { CreateOutgoingAlias(kSettings, "MS", "mary.smith"); });
    EXPECT_EQ(failure.path, "aliases.db.journal");
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_EQ(system.directory.Read("aliases.db"), aliases);
    EXPECT_EQ(system.directory.Read("aliases.db.journal"), c.journal);
    EXPECT_EQ(system.directory.Exists("aliases.db.new"), !c.newFile.empty());
  }
}

// A door creates aliases in a loop while the sysop renames and removes others: every alias
// created is kept, in both files, and the files are sound.
TEST(ConcurrentChange, EveryCreationIsKeptWhileTheToolChanges) {
  constexpr int kCreations = 150;
  constexpr int kChanged = 30;
  std::vector<std::string> aliases;
  std::vector<std::string> users;
  for (int i = 0; i < kChanged; ++i) {
    aliases.push_back("P" + std::to_string(i) + " p." + std::to_string(i));
    users.push_back("p." + std::to_string(i) + " P" + std::to_string(i));
  }
  AliasSystem system(CrLfText(aliases), CrLfText(users));
  const pid_t door = ::fork();
  if (door == 0) {
    for (int i = 0; i < kCreations; ++i) {
      const std::string n = std::to_string(i);
      if (CreateOutgoingAlias(kSettings, "C" + n, "c." + n) != AliasVerdict::kCreated) ::_exit(1);
    }
    ::_exit(0);
  }
  for (int i = 0; i < kChanged; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(system.Run({"rename", "P" + n, "Q" + n}).exitCode, kToolDone);
    if (i % 2 == 0) {
      EXPECT_EQ(system.Run({"remove", "Q" + n}).exitCode, kToolDone);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(door, &status, 0), door);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::vector<std::string> aliasLines = CrLfLines(system.directory.Read("aliases.db"));
  const std::vector<std::string> userLines = CrLfLines(system.directory.Read("users.lst"));
  EXPECT_EQ(aliasLines.size(), static_cast<std::size_t>(kCreations + kChanged / 2));
  EXPECT_EQ(userLines.size(), aliasLines.size());
  for (int i = 0; i < kCreations; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_NE(std::find(aliasLines.begin(), aliasLines.end(), "C" + n + " c." + n),
              aliasLines.end());
    EXPECT_NE(std::find(userLines.begin(), userLines.end(), "c." + n + " C" + n), userLines.end());
  }
  const testing::ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, kToolDone) << check.out;
}

}  // namespace
}  // namespace quorax
