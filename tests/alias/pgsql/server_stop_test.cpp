// A server that is shut down before or during a call, on a server of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "alias/pgsql_store.h"
#include "tests/alias/alias_call.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/test_database.h"
#include "tests/harness/throwaway_server.h"

namespace quorax {
namespace {

using testing::AliasCall;
using testing::CrLfText;
using testing::FailureOf;
using testing::Rows;
using namespace std::chrono_literals;

// A server of the test's own with the store's schema in its database postgres.
struct OwnServer : testing::ThrowawayServer {
  explicit OwnServer(const std::string& record)
      : ThrowawayServer(QUORAX_PGSQL_SERVER_SCRIPT, record) {
    if (!Started()) return;
    PgsqlConnection connection(Uri());
    InitialiseSchema(connection);
  }
  Rows Aliases() const { return testing::QueryDatabase(Uri(), "SELECT alias FROM quorax_aliases"); }
};

TEST(ServerStopped, BeforeTheCallTheDoorEndsThroughTheFaultPathAndNothingIsWritten) {
  AliasCall call;
  OwnServer server(call.directory.Path().string() + "/server");
  if (!server.Started()) GTEST_SKIP() << testing::TestDatabase::SkipReason();
  std::vector<std::string> lines = testing::AliasSystem::ConfigurationLines();
  lines[4] = server.Uri() + "&connect_timeout=2";
  call.directory.Write("quorax.cfg", CrLfText(lines));
  ASSERT_TRUE(server.Halt());
  call.Types(0ms, "JS\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_FALSE(
      call.PageWith("Due to a door malfunction the door will terminate. Please inform your sysop")
          .empty());
  EXPECT_EQ(testing::CrLfLines(call.directory.Read("Quorax.ERR")).size(), 2u);
  ASSERT_TRUE(server.Resume());
  EXPECT_TRUE(server.Aliases().empty());
}

TEST(ServerStopped, DuringACreationItFailsAndNothingIsWritten) {
  testing::TempDir directory;
  OwnServer server(directory.Path().string() + "/server");
  if (!server.Started()) GTEST_SKIP() << testing::TestDatabase::SkipReason();
  directory.Write("forbidden.lst", "root\r\n");
  const ServiceSettings settings{server.Uri(), "", "forbidden.lst", "@bbs.example.org"};
  const auto haltAtInsert = [&](DatabaseStep step) {
    if (step == DatabaseStep::kInserted) {
      EXPECT_TRUE(server.Halt());
    }
  };
  const Failure failure = FailureOf(
      [&] { MakeDatabaseAliasStore(settings, 1, haltAtInsert)->CreateOutgoingAlias("JS", "j.s"); });
  EXPECT_EQ(failure.code, failure_code::kDeviceIoError);
  EXPECT_EQ(failure.path, server.Uri());
  EXPECT_FALSE(failure.reason.empty());
  ASSERT_TRUE(server.Resume());
  EXPECT_TRUE(server.Aliases().empty());
  EXPECT_EQ(MakeDatabaseAliasStore(settings, 1)->CreateOutgoingAlias("JS", "j.s"),
            AliasVerdict::kCreated);
}

}  // namespace
}  // namespace quorax
