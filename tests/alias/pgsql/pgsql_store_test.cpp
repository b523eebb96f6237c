#include "alias/pgsql_store.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "platform/process/failure.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/test_database.h"
#include "tests/harness/text_lines.h"

namespace quorax {
namespace {

using testing::FailureOf;
using testing::Rows;

// A database with the store's schema and a forbidden list in the test's folder.
struct DatabaseSystem {
  DatabaseSystem() {
    if (!database.Available()) return;
    directory.Write("forbidden.lst", testing::CrLfText({"root", "postmaster"}));
    settings = {database.Uri(), "users.lst", "forbidden.lst", "@bbs.example.org"};
    PgsqlConnection connection(database.Uri());
    InitialiseSchema(connection);
  }

  std::unique_ptr<AliasStore> Store(DatabaseStepWatch watch = {}) const {
    return MakeDatabaseAliasStore(settings, 3, std::move(watch));
  }
  Rows Aliases() const {
    return database.Query("SELECT alias, local_part, kind, node FROM quorax_aliases ORDER BY id");
  }
  Rows Users() const { return database.Query("SELECT local_part, alias FROM quorax_users"); }

  testing::TempDir directory;
  testing::TestDatabase database;
  ServiceSettings settings;
};

TEST(DatabaseSchema, InitCreatesItOnceAndRecordsItsVersion) {
  testing::TestDatabase database;
  QUORAX_REQUIRE_DATABASE(database);
  PgsqlConnection connection(database.Uri());
  EXPECT_EQ(SchemaVersion(connection), 0);
  const SchemaChange created = InitialiseSchema(connection);
  EXPECT_EQ(created.before, 0);
  EXPECT_EQ(created.after, kSchemaVersion);
  database.Query(
      "INSERT INTO quorax_aliases (alias, local_part, kind) VALUES ('JS', 'j.s', 'outgoing')");
  const SchemaChange again = InitialiseSchema(connection);
  EXPECT_EQ(again.before, kSchemaVersion);
  EXPECT_EQ(database.Query("SELECT version FROM quorax_schema"), (Rows{{"1"}}));
  EXPECT_EQ(database.Query("SELECT local_part, alias FROM quorax_users"), (Rows{{"j.s", "JS"}}));
}

TEST(DatabaseSchema, TheStoreRefusesADatabaseWithoutTheSchemaOrOfAnotherVersion) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  system.database.Query("UPDATE quorax_schema SET version = 2");
  const Failure newer = FailureOf([&] { system.Store()->HasOutgoingAlias("john.smith"); });
  EXPECT_EQ(newer.code, failure_code::kPathFileAccessError);
  EXPECT_EQ(newer.path, system.database.Uri());
  EXPECT_EQ(newer.reason, "holds schema version 2, this program knows version 1: update Quorax");
  system.database.Query("DROP VIEW quorax_users; DROP TABLE quorax_aliases, quorax_schema");
  EXPECT_EQ(FailureOf([&] { system.Store()->HasOutgoingAlias("john.smith"); }).reason,
            "holds no Quorax tables: run quorax-aliases CONFIG init");
}

TEST(DatabaseStore, KeepsTheRulesOfTheAliasFiles) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  const std::unique_ptr<AliasStore> store = system.Store();
  EXPECT_FALSE(store->HasOutgoingAlias("john.smith"));
  EXPECT_EQ(store->CreateOutgoingAlias("JSmith", "john.smith"), AliasVerdict::kCreated);
  EXPECT_TRUE(store->HasOutgoingAlias("john.smith"));
  EXPECT_FALSE(store->HasOutgoingAlias("John.Smith"));
  EXPECT_EQ(store->CreateOutgoingAlias("jsmith", "mary.smith"), AliasVerdict::kInUse);
  EXPECT_EQ(store->CreateOutgoingAlias("Root", "mary.smith"), AliasVerdict::kForbidden);
  EXPECT_EQ(store->CreateOutgoingAlias("Other", "john.smith"), AliasVerdict::kHasOutgoingAlias);
  EXPECT_EQ(store->CreateIncomingAlias("Sales", "john.smith"), AliasVerdict::kCreated);
  EXPECT_EQ(store->CreateIncomingAlias("SALES", "mary.smith"), AliasVerdict::kInUse);
  EXPECT_EQ(store->CreateIncomingAlias("postmaster", "john.smith"), AliasVerdict::kForbidden);
  EXPECT_EQ(system.Aliases(), (Rows{{"JSmith", "john.smith", "outgoing", "3"},
                                    {"sales", "john.smith", "incoming", "3"}}));
  EXPECT_EQ(system.Users(), (Rows{{"john.smith", "JSmith"}}));
}

// Forks one process per verdict wanted, all started at once; each creates an outgoing alias
// and exits with its verdict's number.
std::vector<int> RaceOfCreations(const DatabaseSystem& system,
                                 const std::vector<std::pair<std::string, std::string>>& asks) {
  int start[2];
  EXPECT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (const auto& ask : asks) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(start[1]);
      char go = 0;
      while (::read(start[0], &go, 1) < 0) {
      }
      const int verdict = [&] {
        try {
          return static_cast<int>(system.Store()->CreateOutgoingAlias(ask.first, ask.second));
        } catch (const Failure&) {
          return 9;
        }
      }();
      ::_exit(verdict);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  std::vector<int> verdicts(10, 0);
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    ++verdicts[WIFEXITED(status) ? WEXITSTATUS(status) : 9];
  }
  return verdicts;
}

// 64 nodes at once: 32 callers ask for one alias in four letter cases, and one caller asks on
// 32 nodes for 32 aliases of his own.
TEST(DatabaseRace, SixtyFourNodesGiveOneAliasOnceAndOneCallerOneOutgoingAlias) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  const std::vector<std::string> cases{"JS", "js", "Js", "jS"};
  std::vector<std::pair<std::string, std::string>> asks;
  for (int i = 0; i < 32; ++i) {
    asks.emplace_back(cases[static_cast<std::size_t>(i) % 4], "caller." + std::to_string(i));
    asks.emplace_back("JD" + std::to_string(i), "john.doe");
  }
  const std::vector<int> verdicts = RaceOfCreations(system, asks);
  EXPECT_EQ(verdicts[static_cast<int>(AliasVerdict::kCreated)], 2);
  EXPECT_EQ(verdicts[static_cast<int>(AliasVerdict::kInUse)], 31);
  EXPECT_EQ(verdicts[static_cast<int>(AliasVerdict::kHasOutgoingAlias)], 31);
  EXPECT_EQ(verdicts[9], 0);
  EXPECT_EQ(system.database.Query("SELECT count(*) FROM quorax_aliases WHERE lower(alias) = 'js'"),
            (Rows{{"1"}}));
  EXPECT_EQ(
      system.database.Query("SELECT count(*) FROM quorax_users WHERE local_part = 'john.doe'"),
      (Rows{{"1"}}));
  EXPECT_EQ(system.database.Query("SELECT count(*) FROM quorax_aliases"), (Rows{{"2"}}));
}

// A node killed at each point of a creation: before the commit nothing is there, after it the
// alias and the caller's user-list entry both are; the next creation is not held up.
TEST(DatabaseCreation, ANodeKilledAtAnyPointLeavesTheWholeAliasOrNothing) {
  for (const DatabaseStep step : {DatabaseStep::kBegun, DatabaseStep::kFoundFree,
                                  DatabaseStep::kInserted, DatabaseStep::kCommitted}) {
    DatabaseSystem system;
    QUORAX_REQUIRE_DATABASE(system.database);
    const pid_t child = ::fork();
    if (child == 0) {
      system
          .Store([step](DatabaseStep reached) {
            if (reached == step) ::raise(SIGKILL);
          })
          ->CreateOutgoingAlias("JS", "john.smith");
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const bool committed = step == DatabaseStep::kCommitted;
    EXPECT_EQ(system.Aliases().size(), committed ? 1u : 0u);
    EXPECT_EQ(system.Users().size(), committed ? 1u : 0u);
    EXPECT_EQ(system.Store()->CreateOutgoingAlias("JS", "mary.smith"),
              committed ? AliasVerdict::kInUse : AliasVerdict::kCreated);
  }
}

// Another node commits its row after the checks found the alias free: the unique index refuses
// the insert, and the index it names gives the notice.
TEST(DatabaseCreation, ARowCommittedMeanwhileOnAnotherNodeGivesTheNoticeOfItsIndex) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  const auto otherNode = [&](const std::string& values) {
    return [&system, values](DatabaseStep step) {
      if (step != DatabaseStep::kFoundFree) return;
      system.database.Query("INSERT INTO quorax_aliases (alias, local_part, kind) VALUES " +
                            values);
    };
  };
  EXPECT_EQ(system.Store(otherNode("('js', 'mary.smith', 'incoming')"))
                ->CreateOutgoingAlias("JS", "john.smith"),
            AliasVerdict::kInUse);
  EXPECT_EQ(system.Store(otherNode("('JD', 'john.doe', 'outgoing')"))
                ->CreateOutgoingAlias("John", "john.doe"),
            AliasVerdict::kHasOutgoingAlias);
  EXPECT_EQ(system.Aliases(),
            (Rows{{"js", "mary.smith", "incoming", ""}, {"JD", "john.doe", "outgoing", ""}}));
}

TEST(DatabaseFaults, AServerThatIsNotThereFailsNamingTheUriWithoutItsPassword) {
  testing::TempDir directory;
  const ServiceSettings settings{
      "postgresql://quorax:s3cret@/quorax?host=" + directory.Path().string() + "&connect_timeout=2",
      "users.lst", "forbidden.lst", "@bbs.example.org"};
  const Failure failure =
      FailureOf([&] { MakeDatabaseAliasStore(settings, 1)->HasOutgoingAlias("john.smith"); });
  EXPECT_EQ(failure.code, failure_code::kDeviceUnavailable);
  EXPECT_EQ(failure.path,
            "postgresql://quorax@/quorax?host=" + directory.Path().string() + "&connect_timeout=2");
  EXPECT_NE(failure.reason.find("No such file or directory"), std::string::npos) << failure.reason;
  EXPECT_EQ(FailureDescription(failure).find("s3cret"), std::string::npos);
}

// The server ends the node's session in the middle of the creation, as a shutdown does.
TEST(DatabaseFaults, ASessionEndedDuringACreationFailsAndLeavesNothing) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  const auto endSession = [&](DatabaseStep reached) {
    if (reached != DatabaseStep::kInserted) return;
    system.database.Query(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database()"
        " AND pid <> pg_backend_pid()");
  };
  const Failure failure =
      FailureOf([&] { system.Store(endSession)->CreateOutgoingAlias("JS", "john.smith"); });
  EXPECT_EQ(failure.code, failure_code::kDeviceIoError);
  EXPECT_EQ(failure.path, system.database.Uri());
  EXPECT_NE(failure.reason.find("terminat"), std::string::npos) << failure.reason;
  EXPECT_TRUE(system.Aliases().empty());
}

}  // namespace
}  // namespace quorax
