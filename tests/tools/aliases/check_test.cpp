#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alias/alias_creation.h"
#include "alias/service_settings.h"
#include "tests/tools/aliases/alias_system.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {
namespace {

using testing::AliasSystem;
using testing::CrLfText;
using testing::OutputLines;

// A sound system: two callers, one with an incoming alias besides the outgoing one.
const std::vector<std::string> kAliases{"JS john.smith", "sales john.smith", "ML mary.lee"};
const std::vector<std::string> kUsers{"john.smith JS", "mary.lee ML"};

struct ProblemCase {
  const char* name;
  std::string aliases;
  std::string users;
  std::vector<std::string> problems;
};

void PrintTo(const ProblemCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<ProblemCase> ProblemCases() {
  const std::string aliases = CrLfText(kAliases);
  const std::string users = CrLfText(kUsers);
  return {
      {"DatabaseLineWithoutBlank",
       aliases + "NOBLANK\r\n",
       users,
       {"aliases.db:4: no blank between alias and local part"}},
      {"UserLineWithoutBlank",
       aliases,
       users + "john.doe\r\n",
       {"users.lst:3: no blank between local part and alias"}},
      {"EmptyDatabaseLine",
       "JS john.smith\r\n\r\nsales john.smith\r\nML mary.lee\r\n",
       users,
       {"aliases.db:2: empty line"}},
      {"EmptyUserLine", aliases, "\r\n" + users, {"users.lst:1: empty line"}},
      {"AliasTheRuleRefuses",
       aliases + "a|b bob.jones\r\nLongerThan10 bob.jones\r\n",
       users,
       {"aliases.db:4: alias \"a|b\" breaks the alias rule",
        "aliases.db:5: alias \"LongerThan10\" breaks the alias rule"}},
      {"AliasTwiceInAnotherCase",
       aliases + "js bob.jones\r\n",
       users,
       {"aliases.db:4: alias \"js\" is already on line 1"}},
      {"ForbiddenAlias",
       aliases + "PostMaster bob.jones\r\n",
       users,
       {"aliases.db:4: alias \"PostMaster\" is forbidden"}},
      {"LocalPartWithABlank",
       aliases + "BJ bob q.jones\r\n",
       users,
       {"aliases.db:4: local part \"bob q.jones\" holds a blank"}},
      {"LocalPartWithAnAddressSeparator",
       aliases,
       users + "jones,bob JS\r\n",
       {"users.lst:3: local part \"jones,bob\" holds \",\"",
        "users.lst:3: alias \"JS\" belongs to \"john.smith\" on alias-database line 1"}},
      {"ControlCharacterShownEscaped",
       aliases + "BJ bob\x1B[2J\r\n",
       users,
       {"aliases.db:4: local part \"bob\\x1B[2J\" holds a control character"}},
      {"UserAliasWithoutDatabaseLine",
       aliases,
       users + "bob.jones BJ\r\n",
       {"users.lst:3: alias \"BJ\" is not in the alias database"}},
      {"UserAliasOfAnotherLocalPart",
       aliases,
       users + "bob.jones sales\r\n",
       {"users.lst:3: alias \"sales\" belongs to \"john.smith\" on alias-database line 2"}},
      {"UserAliasWhoseDatabaseLineHasAProblem",
       aliases + "root bob.jones\r\n",
       users + "bob.jones ROOT\r\n",
       {"aliases.db:4: alias \"root\" is forbidden",
        "users.lst:3: alias \"ROOT\" has a problem on alias-database line 4"}},
      {"LocalPartTwiceInTheUserList",
       aliases,
       users + "john.smith sales\r\n",
       {"users.lst:3: local part \"john.smith\" is already on line 1"}},
      {"MixedLineEnds",
       "JS john.smith\r\nsales john.smith\nML mary.lee\n",
       users,
       {"aliases.db:2: ends with LF, the file's first line with CR LF"}},
      {"NoLineEndAtTheEnd",
       aliases,
       "john.smith JS\r\nmary.lee ML",
       {"users.lst:2: last line has no line end"}},
      {"ForbiddenLocalPart",
       aliases + "RT root\r\nPM PostMaster\r\n",
       users + "PostMaster PM\r\n",
       {"aliases.db:4: local part \"root\" is forbidden",
        "aliases.db:5: local part \"PostMaster\" is forbidden",
        "users.lst:3: local part \"PostMaster\" is forbidden",
        "users.lst:3: alias \"PM\" has a problem on alias-database line 5"}},
      // An old line made of a code-page-437 name: J\x82r\x93me Caf\x82.
      {"LocalPartOutsidePrintableAscii",
       aliases + "JC j\x82r\x93me.caf\x82\r\n",
       users + "j\x82r\x93me.caf\x82 JC\r\n",
       {"aliases.db:4: local part \"j\\x82r\\x93me.caf\\x82\" holds a byte outside printable "
        "ASCII",
        "users.lst:3: local part \"j\\x82r\\x93me.caf\\x82\" holds a byte outside printable "
        "ASCII",
        "users.lst:3: alias \"JC\" has a problem on alias-database line 4"}},
  };
}

class CheckProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(CheckProblem, IsNamedByFileAndLineAndTheCheckExitsWithOne) {
  const ProblemCase& problem = GetParam();
  AliasSystem system(problem.aliases, problem.users);
  const testing::ToolRun run = system.Run({"check"});
  std::vector<std::string> lines = OutputLines(run.out);
  ASSERT_FALSE(lines.empty());
  lines.pop_back();  // the summary
  EXPECT_EQ(lines, problem.problems);
  EXPECT_EQ(run.exitCode, kToolFoundNo);
  EXPECT_EQ(run.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CheckProblem, ::testing::ValuesIn(ProblemCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Check, CleanFilesGiveOnlyTheSummaryAndExitZero) {
  AliasSystem system(CrLfText(kAliases), CrLfText(kUsers));
  const testing::ToolRun run = system.Run({"check"});
  EXPECT_EQ(run.out,
            "no problems in 3 alias-database lines, 2 user-list lines and 4 forbidden-list "
            "lines\n");
  EXPECT_EQ(run.exitCode, kToolDone);
}

TEST(Check, EmptyFilesAndLfLineEndsAreClean) {
  EXPECT_EQ(AliasSystem("", "", "").Run({"check"}).exitCode, kToolDone);
  AliasSystem lf("JS john.smith\nML mary.lee\n", "john.smith JS\n", "root\n\npostmaster\n");
  EXPECT_EQ(lf.Run({"check"}).out,
            "no problems in 2 alias-database lines, 1 user-list line and 3 forbidden-list "
            "lines\n");
}

TEST(Check, AnAddressSuffixWithoutTheAtSignIsAProblemOfTheConfiguration) {
  AliasSystem system(CrLfText(kAliases), CrLfText(kUsers));
  std::vector<std::string> configuration = testing::ConfigurationLines();
  configuration[7] = "bbs.example.org ";
  system.directory.Write("door.cfg", CrLfText(configuration));
  const testing::ToolRun run = system.Run({"check"});
  EXPECT_EQ(OutputLines(run.out).front(),
            "door.cfg:8: address suffix \"bbs.example.org \" is not \"@\" and a domain");
  EXPECT_EQ(run.exitCode, kToolFoundNo);
}

TEST(Check, FilesTheDoorMadeAreCleanAndHandMadeFaultsAreNamedExactly) {
  AliasSystem system("", "");
  const ServiceSettings settings{"aliases.db", "users.lst", "forbidden.lst", "@bbs.example.org"};
  ASSERT_EQ(CreateOutgoingAlias(settings, "JS", "john.smith"), AliasVerdict::kCreated);
  ASSERT_EQ(CreateIncomingAlias(settings, "Sales", "john.smith"), AliasVerdict::kCreated);
  ASSERT_EQ(CreateOutgoingAlias(settings, "Mary_L", "mary.lee"), AliasVerdict::kCreated);
  EXPECT_EQ(system.Run({"check"}).exitCode, kToolDone);

  const std::string made = system.directory.Read("aliases.db");
  system.directory.Write("aliases.db", made + "SALES bob.jones\r\nbobjones\r\nRoot bob.jones\r\n");
  const testing::ToolRun run = system.Run({"check"});
  EXPECT_EQ(OutputLines(run.out),
            (std::vector<std::string>{
                "aliases.db:4: alias \"SALES\" is already on line 2",
                "aliases.db:5: no blank between alias and local part",
                "aliases.db:6: alias \"Root\" is forbidden",
                "3 problems in 6 alias-database lines, 2 user-list lines and 4 forbidden-list "
                "lines",
            }));
  EXPECT_EQ(run.exitCode, kToolFoundNo);
}

}  // namespace
}  // namespace quorax
