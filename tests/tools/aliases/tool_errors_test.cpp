#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/aliases/alias_system.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {
namespace {

using testing::AliasSystem;
using testing::CrLfText;
using testing::RunAliasToolWith;

const std::vector<std::string> kCleanAliases{"JS john.smith"};
const std::vector<std::string> kCleanUsers{"john.smith JS"};

TEST(ToolUsage, AWrongCommandPrintsTheUsageAndExitsWithTwo) {
  AliasSystem system(CrLfText(kCleanAliases), CrLfText(kCleanUsers));
  const std::vector<std::vector<std::string>> wrong{
      {},
      {"door.cfg"},
      {"door.cfg", "remove"},
      {"door.cfg", "rename", "JS"},
      {"door.cfg", "forbid", "a", "b"},
      {"door.cfg", "remove", "JS", "--force"},
      {"door.cfg", "check", "extra"},
      {"door.cfg", "find"},
      {"door.cfg", "list", "a", "b"},
      {"door.cfg", "export", "postfix"},
      {"door.cfg", "export", "exim", "."},
  };
  for (const std::vector<std::string>& arguments : wrong) {
    const testing::ToolRun run = RunAliasToolWith(arguments);
    EXPECT_EQ(run.exitCode, kToolFailed) << ::testing::PrintToString(arguments);
    EXPECT_TRUE(run.errors.starts_with("usage: quorax-aliases CONFIG check\n"));
    EXPECT_EQ(run.out, "");
  }
}

struct ConfigurationCase {
  const char* name;
  std::string path;
  std::string error;
};

void PrintTo(const ConfigurationCase& c, std::ostream* out) {
  *out << c.name;
}

class BadConfiguration : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(BadConfiguration, IsNamedWithWhatIsWrongAndExitsWithTwo) {
  AliasSystem system(CrLfText(kCleanAliases), CrLfText(kCleanUsers));
  system.directory.Write("short.cfg", CrLfText({"DOOR.SYS", "BBS", "John", "Sysop", "aliases.db"}));
  ::mkdir("folder.cfg", 0700);
  const testing::ToolRun run = RunAliasToolWith({GetParam().path, "check"});
  EXPECT_EQ(run.errors, "quorax-aliases: " + GetParam().error + "\n");
  EXPECT_EQ(run.exitCode, kToolFailed);
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Paths, BadConfiguration,
                         ::testing::Values(ConfigurationCase{"Missing", "missing.cfg",
                                                             "missing.cfg: File not found"},
                                           ConfigurationCase{"InAMissingFolder", "nowhere/door.cfg",
                                                             "nowhere/door.cfg: Path not found"},
                                           ConfigurationCase{"Empty", "", ": Bad file name"},
                                           ConfigurationCase{"AFolder", "folder.cfg",
                                                             "folder.cfg: Path/File access error"},
                                           ConfigurationCase{"TooShort", "short.cfg",
                                                             "short.cfg: has fewer than 9 lines"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ToolFiles, TheConfigurationIsFoundInAnotherLetterCaseAsTheDoorFindsIt) {
  AliasSystem system(CrLfText(kCleanAliases), CrLfText(kCleanUsers));
  EXPECT_EQ(RunAliasToolWith({"DOOR.CFG", "check"}).exitCode, kToolDone);
}

class MissingAliasFile : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingAliasFile, IsNamedByCheckAndExportWithExitTwo) {
  AliasSystem system(CrLfText(kCleanAliases), CrLfText(kCleanUsers));
  ASSERT_EQ(::unlink(GetParam()), 0);
  ::mkdir("maps", 0700);
  const std::vector<std::vector<std::string>> commands{{"check"}, {"export", "postfix", "maps"}};
  for (const std::vector<std::string>& command : commands) {
    const testing::ToolRun run = system.Run(command);
    EXPECT_EQ(run.errors, "quorax-aliases: " + std::string(GetParam()) + ": File not found\n")
        << command[0];
    EXPECT_EQ(run.exitCode, kToolFailed);
  }
  EXPECT_FALSE(system.directory.Exists("maps/virtual"));
}

INSTANTIATE_TEST_SUITE_P(Files, MissingAliasFile,
                         ::testing::Values("aliases.db", "users.lst", "forbidden.lst"),
                         [](const auto& test) {
                           std::string name = test.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace quorax
