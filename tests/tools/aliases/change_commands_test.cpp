// remove, rename and forbid: the lines they change, their refusals, their records in the mail
// log, and the files they leave (mode and owner kept, both files or neither).

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process/user_name.h"
#include "tests/harness/recording_log.h"
#include "tests/tools/aliases/alias_system.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {
namespace {

using testing::AliasSystem;
using testing::CrLfLines;
using testing::CrLfText;
using testing::OutputLines;
using testing::RecordingLog;

// John has JS and the incoming sales; Mary has ML.
struct ChangedSystem : AliasSystem {
  ChangedSystem()
      : AliasSystem(CrLfText({"JS john.smith", "sales john.smith", "ML mary.lee"}),
                    CrLfText({"john.smith JS", "mary.lee ML"})) {}
};

std::string User() {
  return "user=" + RealUserName();
}

TEST(ChangeCommand, ChangesTheLinesAndRecordsTheChange) {
  const struct {
    std::string name;
    std::vector<std::string> words;
    std::vector<std::string> aliases;
    std::vector<std::string> users;
    std::vector<std::string> out;
    std::string record;
  } cases[] = {
      {"remove an incoming alias in another case",
       {"remove", "SALES"},
       {"JS john.smith", "ML mary.lee"},
       {"john.smith JS", "mary.lee ML"},
       {"- aliases.db:2: sales john.smith"},
       "action=remove kind=incoming alias=sales local_part=john.smith"},
      {"remove an outgoing alias with its user-list line",
       {"remove", "js"},
       {"sales john.smith", "ML mary.lee"},
       {"mary.lee ML"},
       {"- aliases.db:1: JS john.smith", "- users.lst:1: john.smith JS"},
       "action=remove kind=outgoing alias=JS local_part=john.smith"},
      {"rename an outgoing alias in both files",
       {"rename", "ML", "Mary"},
       {"JS john.smith", "sales john.smith", "Mary mary.lee"},
       {"john.smith JS", "mary.lee Mary"},
       {"- aliases.db:3: ML mary.lee", "+ aliases.db:3: Mary mary.lee",
        "- users.lst:2: mary.lee ML", "+ users.lst:2: mary.lee Mary"},
       "action=rename kind=outgoing alias=ML new_alias=Mary local_part=mary.lee"},
      {"rename an incoming alias, kept in lower case",
       {"rename", "sales", "Shop"},
       {"JS john.smith", "shop john.smith", "ML mary.lee"},
       {"john.smith JS", "mary.lee ML"},
       {"- aliases.db:2: sales john.smith", "+ aliases.db:2: shop john.smith"},
       "action=rename kind=incoming alias=sales new_alias=Shop local_part=john.smith"},
      {"rename to another case of the same alias",
       {"rename", "JS", "js"},
       {"js john.smith", "sales john.smith", "ML mary.lee"},
       {"john.smith js", "mary.lee ML"},
       {"- aliases.db:1: JS john.smith", "+ aliases.db:1: js john.smith",
        "- users.lst:1: john.smith JS", "+ users.lst:1: john.smith js"},
       "action=rename kind=outgoing alias=JS new_alias=js local_part=john.smith"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChangedSystem system;
    RecordingLog log;
    const testing::ToolRun run = system.Run(c.words, log);
    EXPECT_EQ(run.exitCode, kToolDone) << run.errors;
    EXPECT_EQ(OutputLines(run.out), c.out);
    EXPECT_EQ(system.Aliases(), c.aliases);
    EXPECT_EQ(system.Users(), c.users);
    EXPECT_EQ(log.Texts(LogFacility::kMail), std::vector<std::string>{User() + " " + c.record});
    EXPECT_FALSE(system.directory.Exists("aliases.db.journal"));
    EXPECT_FALSE(system.directory.Exists("aliases.db.new"));
    EXPECT_FALSE(system.directory.Exists("users.lst.new"));
    EXPECT_EQ(system.Run({"check"}).exitCode, kToolDone);
  }
}

TEST(ChangeCommand, ADryRunShowsTheLinesAndChangesNothing) {
  ChangedSystem system;
  const std::string aliases = system.directory.Read("aliases.db");
  RecordingLog log;
  const testing::ToolRun run = system.Run({"remove", "JS", "--dry-run"}, log);
  EXPECT_EQ(run.exitCode, kToolDone);
  EXPECT_EQ(OutputLines(run.out),
            (std::vector<std::string>{"- aliases.db:1: JS john.smith",
                                      "- users.lst:1: john.smith JS", "dry run: nothing changed"}));
  EXPECT_EQ(system.directory.Read("aliases.db"), aliases);
  EXPECT_TRUE(log.entries.empty());
}

// A new name is refused for the reasons a creation refuses it, and the refusal is recorded.
TEST(ChangeCommand, RenameRefusesANameACreationWouldRefuse) {
  const struct {
    std::string newAlias;
    std::string message;
    std::string reason;
  } cases[] = {
      {"ms", "quorax-aliases: \"ms\": already in use; nothing changed", "in_use"},
      {"ROOT", "quorax-aliases: \"ROOT\": forbidden; nothing changed", "forbidden"},
      {"a b",
       "quorax-aliases: \"a b\": breaks the alias rule (1 to 10 letters, digits, \".\", "
       "\"-\" and \"_\"); nothing changed",
       "alias_rule"},
      {"elevenchars",
       "quorax-aliases: \"elevenchars\": breaks the alias rule (1 to 10 letters, "
       "digits, \".\", \"-\" and \"_\"); nothing changed",
       "alias_rule"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.newAlias);
    AliasSystem system(CrLfText({"JS john.smith", "MS mary.smith"}),
                       CrLfText({"john.smith JS", "mary.smith MS"}));
    const std::string aliases = system.directory.Read("aliases.db");
    RecordingLog log;
    const testing::ToolRun run = system.Run({"rename", "JS", c.newAlias}, log);
    EXPECT_EQ(run.exitCode, kToolFoundNo);
    EXPECT_EQ(run.errors, c.message + "\n");
    EXPECT_EQ(system.directory.Read("aliases.db"), aliases);
    const std::string newAlias =
        c.newAlias.find(' ') == std::string::npos ? c.newAlias : "\"" + c.newAlias + "\"";
    EXPECT_EQ(log.Texts(LogFacility::kMailRefusal),
              std::vector<std::string>{
                  User() + " action=rename kind=outgoing alias=JS new_alias=" + newAlias +
                  " local_part=john.smith status=refused reason=" + c.reason});
    EXPECT_TRUE(log.Texts(LogFacility::kMail).empty());
  }
}

TEST(ChangeCommand, AnAliasNotInUseChangesNothingAndExitsWithOne) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"remove", "nobody"}, {"rename", "nobody", "x"}}) {
    ChangedSystem system;
    const testing::ToolRun run = system.Run(words);
    EXPECT_EQ(run.exitCode, kToolFoundNo);
    EXPECT_EQ(run.errors, "quorax-aliases: \"nobody\": not in use; nothing changed\n");
  }
}

TEST(ChangeCommand, ForbidAppendsTheWordAndListsWhatItNowForbids) {
  AliasSystem system(CrLfText({"JS john.smith", "john JS2", "x john"}), CrLfText({"john JS2"}));
  RecordingLog log;
  const testing::ToolRun run = system.Run({"forbid", "John"}, log);
  EXPECT_EQ(run.exitCode, kToolDone);
  EXPECT_EQ(OutputLines(run.out),
            (std::vector<std::string>{
                "+ forbidden.lst: John",
                "aliases.db:2: \"john JS2\" is now forbidden; remove john takes it away",
                "aliases.db:3: \"x john\" is now forbidden; remove x takes it away",
                "users.lst:1: \"john JS2\" is now forbidden; remove JS2 takes it away"}));
  EXPECT_EQ(CrLfLines(system.directory.Read("forbidden.lst")).back(), "John");
  EXPECT_EQ(system.Aliases().size(), 3u);
  EXPECT_EQ(log.Texts(LogFacility::kMail),
            std::vector<std::string>{User() + " action=forbid word=John"});
}

TEST(ChangeCommand, ForbidRefusesAWordAlreadyForbiddenOrNoListCanHold) {
  const struct {
    std::string word;
    std::string message;
  } cases[] = {
      {"ROOT", "quorax-aliases: \"ROOT\": already forbidden\n"},
      {"a b",
       "quorax-aliases: \"a b\": a forbidden-list word is printable ASCII without blanks; "
       "nothing changed\n"},
      {"a\x1b[2J",
       "quorax-aliases: \"a\\x1B[2J\": a forbidden-list word is printable ASCII "
       "without blanks; nothing changed\n"},
  };
  for (const auto& c : cases) {
    AliasSystem system("");
    const std::string forbidden = system.directory.Read("forbidden.lst");
    const testing::ToolRun run = system.Run({"forbid", c.word});
    EXPECT_EQ(run.exitCode, kToolFoundNo);
    EXPECT_EQ(run.errors, c.message);
    EXPECT_EQ(system.directory.Read("forbidden.lst"), forbidden);
  }
}

TEST(ChangeCommand, KeepsTheFilesModeAndOwnerAndTheirLineEnds) {
  AliasSystem system("JS john.smith\nsales john.smith\nlast x.y", "john.smith JS\n");
  ASSERT_EQ(::chmod("aliases.db", 0640), 0);
  ASSERT_EQ(::chmod("users.lst", 0604), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown("aliases.db", 1234, 4321), 0);
  }
  struct stat before {};
  ASSERT_EQ(::stat("aliases.db", &before), 0);
  EXPECT_EQ(system.Run({"rename", "sales", "shop"}).exitCode, kToolDone);
  EXPECT_EQ(system.Run({"rename", "last", "final"}).exitCode, kToolDone);
  EXPECT_EQ(system.Run({"remove", "JS"}).exitCode, kToolDone);
  EXPECT_EQ(system.directory.Read("aliases.db"), "shop john.smith\nfinal x.y");
  EXPECT_EQ(system.directory.Read("users.lst"), "");
  struct stat after {};
  ASSERT_EQ(::stat("aliases.db", &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  ASSERT_EQ(::stat("users.lst", &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0604u);
}

TEST(ChangeCommand, AJournalTheFilesDoNotMatchRefusesTheChange) {
  ChangedSystem system;
  const std::string journal = "Quorax alias creation\r\n0\r\nXY x.y\r\n0\r\nx.y XY\r\nend\r\n";
  system.directory.Write("aliases.db.journal", journal);
  const std::string aliases = system.directory.Read("aliases.db");
  const testing::ToolRun run = system.Run({"remove", "JS"});
  EXPECT_EQ(run.exitCode, kToolFailed);
  EXPECT_EQ(run.errors,
            "quorax-aliases: aliases.db.journal: the journal no longer matches the alias files; "
            "nothing changed\n");
  EXPECT_EQ(system.directory.Read("aliases.db"), aliases);
  EXPECT_EQ(system.directory.Read("aliases.db.journal"), journal);
}

TEST(ChangeCommand, CompletesAnInterruptedCreationFirstAndRecordsIt) {
  AliasSystem system(CrLfText({"AB a.b"}), "");
  system.directory.Write("aliases.db.journal",
                         "Quorax alias creation\r\n0\r\nAB a.b\r\n0\r\na.b AB\r\nend\r\n");
  RecordingLog log;
  EXPECT_EQ(system.Run({"forbid", "xyz"}, log).exitCode, kToolDone);
  EXPECT_EQ(system.directory.Read("users.lst"), "a.b AB\r\n");
  EXPECT_EQ(
      log.Texts(LogFacility::kMail),
      (std::vector<std::string>{User() + " action=create kind=outgoing alias=AB local_part=a.b "
                                         "(completed after an interrupted creation)",
                                User() + " action=forbid word=xyz"}));
}

TEST(ToolInformation, HelpAndVersionGoToStandardOutputWithExitZero) {
  const testing::ToolRun help = testing::RunAliasToolWith({"--help"});
  EXPECT_EQ(help.exitCode, kToolDone);
  EXPECT_TRUE(help.out.starts_with("usage: quorax-aliases CONFIG check\n")) << help.out;
  EXPECT_NE(help.out.find("quorax-aliases CONFIG rename ALIAS NEW [--dry-run]"), std::string::npos);
  EXPECT_EQ(help.errors, "");
  const testing::ToolRun version = testing::RunAliasToolWith({"--version"});
  EXPECT_EQ(version.exitCode, kToolDone);
  EXPECT_EQ(version.out, "quorax-aliases 1.01\n");
}

}  // namespace
}  // namespace quorax
