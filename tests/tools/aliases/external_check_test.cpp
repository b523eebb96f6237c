// The check's answers between lines worked out in many small partitions held in temporary
// files, against the same answers worked out in one table in memory, on generated files with
// every kind of problem; and a scratch folder that fills up.

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "alias/alias_creation.h"
#include "alias/service_settings.h"
#include "tests/harness/child_process.h"
#include "tests/tools/aliases/alias_system.h"
#include "tools/aliases/alias_audit.h"
#include "tools/aliases/file_failure.h"

namespace quorax {
namespace {

using testing::AliasSystem;

const ServiceSettings kSettings{"aliases.db", "users.lst", "forbidden.lst", "@bbs.example.org"};

// Everything an audit tells its listener, one line each, in order.
class AuditRecord : public AuditListener {
 public:
  void Problem(const std::string& path, std::size_t number, std::string_view text) override {
    lines.push_back(path + ':' + std::to_string(number) + ": " + std::string(text));
  }
  void Alias(std::string_view alias, std::string_view localPart) override {
    lines.push_back("alias " + std::string(alias) + " -> " + std::string(localPart));
  }
  void OutgoingAlias(std::string_view localPart, std::string_view alias) override {
    lines.push_back("outgoing " + std::string(localPart) + " -> " + std::string(alias));
  }

  std::vector<std::string> lines;
};

// An alias database and a user list with every kind of problem, repeated over many lines with
// a few sound lines between them: repeated aliases in another case, lines without a blank and
// repeated ones, empty lines, aliases the rule refuses, forbidden aliases and local parts,
// local parts no address holds, LF among CR LF, outgoing aliases missing, of another local
// part or on a line with a problem, repeated local parts, and last lines without a line end.
AliasSystem SystemWithEveryProblem(int rounds) {
  std::string aliases;
  std::string users;
  for (int i = 0; i < rounds; ++i) {
    const std::string n = std::to_string(i);
    const std::string caller = "caller" + n;
    aliases += "Out" + n + ' ' + caller + "\r\n" + "OUT" + n + " someone" + n + "\r\n" + "\r\n" +
               "NoBlank" + n + "\r\n" + "noblank" + n + "\r\n" + "a|" + n + ' ' + caller + "\r\n" +
               "Root " + caller + "\r\n" + "sp" + n + " two words\r\n" + "pm" + n +
               " postmaster\r\n" + "lf" + n + ' ' + caller + '\n' + "in" + n + ' ' + caller +
               "\r\n" + "LongerThanTen" + n + ' ' + caller + "\r\n" + "x" + n + " caller,x\r\n";
    users += caller + " Out" + n + "\r\n" + caller + " in" + n + "\r\n" + "nobody" + n + " ZZ" + n +
             "\r\n" + "other" + n + " in" + n + "\r\n" + caller + "x a|" + n + "\r\n" + "\r\n" +
             "noblank" + n + "\r\n" + "empty" + n + " \r\n" + "nb" + n + " NOBLANK" + n + "\r\n" +
             "root Root\r\n" + "postmaster pm" + n + "\r\n" + "pend" + n + " Pending\r\n" + "lf" +
             n + " out" + n + '\n';
  }
  return AliasSystem(aliases + "last lastone", users + "lastone last");
}

// The audit's record with its answers found in memory, or in partitions of a few lines each
// held in temporary files of `scratch`.
std::vector<std::string> AuditRecordOf(const ScratchSpace& scratch) {
  const ToolConfiguration configuration{"door.cfg", kSettings, scratch};
  AuditRecord record;
  AuditAliasFiles(configuration, record);
  return record.lines;
}

ScratchSpace InMemory() {
  return {.folder = "scratch", .linesInMemory = 1'000'000, .spillBytes = 100'000'000};
}

ScratchSpace InTinyPartitions() {
  return {.folder = "scratch", .linesInMemory = 5, .spillBytes = 256};
}

bool IsEmptyFolder(const std::string& path) {
  return std::filesystem::is_empty(path);
}

TEST(ExternalCheck, FindsWhatTheCheckInMemoryFindsInTheSameOrderAndLeavesNothing) {
  AliasSystem system = SystemWithEveryProblem(300);
  // A creation killed after its journal: its two lines count as the files' next lines.
  ASSERT_EQ(testing::RunInChild([] {
              CreateOutgoingAlias(kSettings, "Pending", "pending.caller", [](CreationStep step) {
                if (step == CreationStep::kJournalWritten) ::raise(SIGKILL);
              });
              return 0;
            }),
            1000 + SIGKILL);
  std::filesystem::create_directory("scratch");
  const std::vector<std::string> inMemory = AuditRecordOf(InMemory());
  EXPECT_TRUE(IsEmptyFolder("scratch"));
  const std::vector<std::string> inPartitions = AuditRecordOf(InTinyPartitions());
  EXPECT_EQ(inPartitions, inMemory);
  EXPECT_TRUE(IsEmptyFolder("scratch"));
  // Every kind of problem is there to be compared.
  for (const std::string problem :
       {"is already on line", "no blank between alias", "empty line", "breaks the alias rule",
        "\"Root\" is forbidden", "holds a blank", "\"postmaster\" is forbidden", "ends with LF",
        "holds \",\"", "is not in the alias database",
        "belongs to \"caller0\" on alias-database line 1", "belongs to another local part",
        "has a problem on alias-database line", "local part \"caller0\" is already on line 1",
        "no alias after the local part", "no blank between local part", "last line has no",
        "pending creation"}) {
    EXPECT_NE(std::count_if(
                  inMemory.begin(), inMemory.end(),
                  [&](const std::string& line) { return line.find(problem) != std::string::npos; }),
              0)
        << problem;
  }
}

TEST(ExternalCheck, AScratchFolderThatFillsUpIsNamedAndKeepsNothing) {
  const AliasSystem system = SystemWithEveryProblem(300);
  std::filesystem::create_directory("scratch");
  const int result = testing::RunInChild([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      AuditRecordOf(InTinyPartitions());
    } catch (const FileFailure& failure) {
      return failure.path == "scratch" &&
                     failure.reason ==
                         "cannot hold the temporary files of the check (File too large); TMPDIR "
                         "names another folder"
                 ? 0
                 : 2;
    }
    return 3;
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(IsEmptyFolder("scratch"));
}

TEST(ExternalCheck, AMissingScratchFolderIsNamed) {
  const AliasSystem system = SystemWithEveryProblem(300);
  const ScratchSpace missing{.folder = "no-such-folder", .linesInMemory = 5, .spillBytes = 256};
  try {
    AuditRecordOf(missing);
    ADD_FAILURE() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.path, "no-such-folder");
    EXPECT_EQ(failure.reason,
              "cannot hold the temporary files of the check (No such file or directory); TMPDIR "
              "names another folder");
  }
}

}  // namespace
}  // namespace quorax
