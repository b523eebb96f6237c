#include "alias/alias_creation.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/process/failure.h"
#include "platform/process/hangup_signals.h"
#include "tests/harness/child_process.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/text_lines.h"

namespace quorax {
namespace {

using testing::CrLfLines;
using testing::CrLfText;
using testing::FailureOf;

const ServiceSettings kSettings{
    .AliasDatabasePath = "aliases.db",
    .UserListPath = "users.lst",
    .ForbiddenListPath = "forbidden.lst",
    .AddressSuffix = "@bbs.example.org",
};

// The three alias files of a system, in the test's directory.
struct AliasSystem {
  AliasSystem(const std::vector<std::string>& aliases = {},
              const std::vector<std::string>& forbidden = {"root", "postmaster"}) {
    directory.Write(kSettings.AliasDatabasePath, CrLfText(aliases));
    directory.Write(kSettings.UserListPath, "");
    directory.Write(kSettings.ForbiddenListPath, CrLfText(forbidden));
  }
  std::vector<std::string> Aliases() const {
    return CrLfLines(directory.Read(kSettings.AliasDatabasePath));
  }
  std::vector<std::string> Users() const {
    return CrLfLines(directory.Read(kSettings.UserListPath));
  }

  testing::TempDir directory;
};

TEST(OutgoingAlias, GoesToBothFilesAsTyped) {
  AliasSystem system({"AB a.b"});
  EXPECT_EQ(CreateOutgoingAlias(kSettings, "JSmith", "john.smith"), AliasVerdict::kCreated);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"AB a.b", "JSmith john.smith"}));
  EXPECT_EQ(system.Users(), (std::vector<std::string>{"john.smith JSmith"}));
}

TEST(OutgoingAlias, AnAliasInUseInAnyCaseIsRefusedAndNothingIsWritten) {
  AliasSystem system({"js mary.smith"});
  EXPECT_EQ(CreateOutgoingAlias(kSettings, "JS", "john.smith"), AliasVerdict::kInUse);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"js mary.smith"}));
  EXPECT_TRUE(system.Users().empty());
}

TEST(OutgoingAlias, AForbiddenAliasIsRefusedAfterTheDatabaseIsSearched) {
  AliasSystem system({"ROOT old.admin"});
  EXPECT_EQ(CreateOutgoingAlias(kSettings, "Postmaster", "john.smith"), AliasVerdict::kForbidden);
  EXPECT_EQ(CreateOutgoingAlias(kSettings, "root", "john.smith"), AliasVerdict::kInUse);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"ROOT old.admin"}));
}

TEST(OutgoingAlias, AFailedUserListAppendTakesBackTheDatabaseLine) {
  AliasSystem system({"AB a.b"});
  ::unlink(kSettings.UserListPath.c_str());
  ::mkdir(kSettings.UserListPath.c_str(), 0700);
  EXPECT_EQ(FailureOf([] { CreateOutgoingAlias(kSettings, "JS", "john.smith"); }).code,
            failure_code::kPathFileAccessError);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"AB a.b"}));
}

TEST(OutgoingAlias, AMissingFileFailsBeforeAnythingIsWritten) {
  AliasSystem system;
  ::unlink(kSettings.ForbiddenListPath.c_str());
  EXPECT_EQ(FailureOf([] { CreateOutgoingAlias(kSettings, "JS", "john.smith"); }).code,
            failure_code::kFileNotFound);
  EXPECT_TRUE(system.Aliases().empty());
  EXPECT_TRUE(system.Users().empty());
}

TEST(IncomingAlias, IsStoredLowerCasedInTheDatabaseOnly) {
  AliasSystem system({"JS john.smith"});
  EXPECT_EQ(CreateIncomingAlias(kSettings, "Sales", "john.smith"), AliasVerdict::kCreated);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"JS john.smith", "sales john.smith"}));
  EXPECT_TRUE(system.Users().empty());
}

TEST(IncomingAlias, IsRefusedWhenInUseOrForbidden) {
  AliasSystem system({"SALES mary.smith"});
  EXPECT_EQ(CreateIncomingAlias(kSettings, "sales", "john.smith"), AliasVerdict::kInUse);
  EXPECT_EQ(CreateIncomingAlias(kSettings, "PostMaster", "john.smith"), AliasVerdict::kForbidden);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"SALES mary.smith"}));
}

TEST(OutgoingAlias, ACallerWhoHasOneMeanwhileGetsNoSecond) {
  AliasSystem system;
  ASSERT_EQ(CreateOutgoingAlias(kSettings, "JS", "john.smith"), AliasVerdict::kCreated);
  EXPECT_EQ(CreateOutgoingAlias(kSettings, "John", "john.smith"), AliasVerdict::kHasOutgoingAlias);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"JS john.smith"}));
  EXPECT_EQ(system.Users(), (std::vector<std::string>{"john.smith JS"}));
}

// The file-size limit reached at the user-list append: the signal is ignored as the door
// ignores it, the append fails with EFBIG (disk full), and neither line stays.
TEST(OutgoingAlias, AFileSizeLimitAtTheUserListAppendLeavesNeitherLine) {
  AliasSystem system({"AB a.b"});
  std::vector<std::string> users;
  for (int i = 0; i < 20; ++i)
    users.push_back("caller." + std::to_string(i) + " C" + std::to_string(i));
  system.directory.Write(kSettings.UserListPath, CrLfText(users));
  const rlimit limit{static_cast<rlim_t>(CrLfText(users).size()),
                     static_cast<rlim_t>(CrLfText(users).size())};
  const int code = testing::RunInChild([&] {
    InstallHangupSignals();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return static_cast<int>(
        FailureOf([] { CreateOutgoingAlias(kSettings, "JS", "john.smith"); }).code);
  });
  EXPECT_EQ(code, failure_code::kDiskFull);
  EXPECT_EQ(system.Aliases(), (std::vector<std::string>{"AB a.b"}));
  EXPECT_EQ(system.Users(), users);
  EXPECT_FALSE(system.directory.Exists(kSettings.AliasDatabasePath + ".journal"));
}

// Forks `callers` processes that ask for the same outgoing alias at the same moment, each for
// its own local part; how many got it.
int RaceForOneAlias(int callers) {
  int start[2];
  EXPECT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < callers; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(start[1]);
      char go = 0;
      while (::read(start[0], &go, 1) < 0) {
      }
      const std::string localPart = "caller." + std::to_string(i);
      const bool created =
          CreateOutgoingAlias(kSettings, "JS", localPart) == AliasVerdict::kCreated;
      ::_exit(created ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);  // every child starts now
  int winners = 0;
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++winners;
  }
  return winners;
}

TEST(AliasRace, OfTwoCallersAskingForOneAliasExactlyOneGetsIt) {
  AliasSystem system;
  EXPECT_EQ(RaceForOneAlias(2), 1);
  ASSERT_EQ(system.Aliases().size(), 1u);
  ASSERT_EQ(system.Users().size(), 1u);
  const std::string owner = system.Aliases()[0].substr(3);
  EXPECT_EQ(system.Users()[0], owner + " JS");
}

TEST(AliasRace, OfSixteenCallersExactlyOneGetsItAndTheFilesHoldWholeLines) {
  AliasSystem system({"AB a.b"});
  EXPECT_EQ(RaceForOneAlias(16), 1);
  const std::vector<std::string> aliases = system.Aliases();
  ASSERT_EQ(aliases.size(), 2u);
  EXPECT_EQ(aliases[0], "AB a.b");
  EXPECT_TRUE(aliases[1].starts_with("JS caller."));
  EXPECT_EQ(system.Users(), (std::vector<std::string>{aliases[1].substr(3) + " JS"}));
}

// One caller on eight nodes at once, each asking for an alias of its own.
TEST(AliasRace, OneCallerOnEightNodesGetsExactlyOneOutgoingAlias) {
  AliasSystem system;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 8; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(start[1]);
      char go = 0;
      while (::read(start[0], &go, 1) < 0) {
      }
      const AliasVerdict verdict =
          CreateOutgoingAlias(kSettings, "JS" + std::to_string(i), "john.smith");
      ::_exit(verdict == AliasVerdict::kCreated            ? 0
              : verdict == AliasVerdict::kHasOutgoingAlias ? 1
                                                           : 2);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  std::vector<int> verdicts(3, 0);
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ++verdicts[WEXITSTATUS(status)];
  }
  EXPECT_EQ(verdicts, (std::vector<int>{1, 7, 0}));
  ASSERT_EQ(system.Users().size(), 1u);
  EXPECT_EQ(system.Aliases(),
            (std::vector<std::string>{system.Users()[0].substr(11) + " john.smith"}));
}

}  // namespace
}  // namespace quorax
