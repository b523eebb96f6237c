// Whole calls of the door on a database store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "tests/alias/alias_call.h"
#include "tests/harness/test_database.h"

namespace quorax {
namespace {

using testing::AliasCall;
using testing::CrLfLines;
using testing::CrLfText;
using testing::Rows;
using namespace std::chrono_literals;

const std::string kMalfunction =
    "Due to a door malfunction the door will terminate. Please inform your sysop";

// The call's configuration with the URI as line 5; line 6 names a user list that is not there.
void UseDatabase(AliasCall& call, const std::string& uri) {
  std::vector<std::string> lines = testing::AliasSystem::ConfigurationLines();
  lines[4] = uri;
  lines[5] = "no-such-user-list";
  call.directory.Write("quorax.cfg", CrLfText(lines));
}

// Everything the call left for the sysop: the two error logs, the system log and the lines for
// the sysop's terminal.
std::string SysopRecords(const AliasCall& call) {
  std::string records = call.directory.Read("Quorax.ERR") + call.directory.Read("WICKER.ERR");
  for (const auto& entry : call.log.entries) records += entry.text + '\n';
  for (const std::string& line : call.door.TroubleLines) records += line + '\n';
  return records;
}

// The database with the store's schema and the row of `values` (alias, local part, kind).
void InitialiseWithAlias(const testing::TestDatabase& database, const std::string& values) {
  PgsqlConnection connection(database.Uri());
  InitialiseSchema(connection);
  database.Query("INSERT INTO quorax_aliases (alias, local_part, kind) VALUES " + values);
}

TEST(DatabaseCall, AnOutgoingAliasGoesToTheDatabaseAndTheFilesStayAsTheyAre) {
  testing::TestDatabase database;
  QUORAX_REQUIRE_DATABASE(database);
  InitialiseWithAlias(database, "('js', 'mary.smith', 'incoming')");
  AliasCall call;
  UseDatabase(call, database.Uri());
  call.Types(0ms, "JS\r");
  call.Types(6s, "John\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent("[ JS is already in use. Please select another alias ! ]"), 1);
  EXPECT_EQ(call.TimesSent("Your new internet email address is now : John@bbs.example.org"), 2);
  EXPECT_EQ(database.Query("SELECT local_part, alias FROM quorax_users"),
            (Rows{{"john.smith", "John"}}));
  EXPECT_TRUE(call.Aliases().empty());
  EXPECT_FALSE(call.directory.Exists("no-such-user-list"));
}

TEST(DatabaseCall, ACallerWithAnOutgoingAliasInTheDatabaseIsAskedForAnIncomingOne) {
  testing::TestDatabase database;
  QUORAX_REQUIRE_DATABASE(database);
  InitialiseWithAlias(database, "('JS', 'john.smith', 'outgoing')");
  AliasCall call;
  UseDatabase(call, database.Uri());
  call.Types(0ms, "Y");
  call.Types(1s, "Sales\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_EQ(call.TimesSent("Your new  incoming alias has been set to : sales@bbs.example.org"), 1);
  EXPECT_EQ(database.Query("SELECT alias, kind FROM quorax_aliases ORDER BY id"),
            (Rows{{"JS", "outgoing"}, {"sales", "incoming"}}));
}

// No server behind the URI (it was stopped before the call): the fault path as for a missing
// alias file, the store named without its password and libpq's reason in the sysop's records,
// and the password nowhere.
TEST(DatabaseCall, AServerThatIsNotThereEndsTheDoorThroughTheFaultPathWithoutThePassword) {
  AliasCall call;
  const std::string folder = call.directory.Path().string();
  UseDatabase(call, "postgresql://bbs:s3cret@/quorax?host=" + folder + "&connect_timeout=2");
  call.Types(0ms, "JS\r");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  EXPECT_FALSE(call.PageWith(kMalfunction).empty());
  EXPECT_EQ(CrLfLines(call.directory.Read("Quorax.ERR"))[1].substr(0, 19), "Error number :  68 ");
  const std::string records = SysopRecords(call);
  EXPECT_NE(records.find("postgresql://bbs@/quorax?host=" + folder +
                         "&connect_timeout=2: " + "connection to server on socket"),
            std::string::npos)
      << records;
  EXPECT_EQ(records.find("s3cret"), std::string::npos) << records;
  EXPECT_EQ(call.Sent().find("s3cret"), std::string::npos);
}

// A URI libpq cannot read: its message quotes the token, here part of the password.
TEST(DatabaseCall, AUriLibpqCannotReadIsNamedWithoutItsPassword) {
  AliasCall call;
  UseDatabase(call, "postgresql://bbs:s3cr%zzet@/quorax?host=/run/postgresql");
  EXPECT_EQ(call.Run(), kExitDoorDone);
  const std::string records = SysopRecords(call);
  EXPECT_NE(records.find("postgresql://bbs@/quorax?host=/run/postgresql: invalid percent-encoded "
                         "token: \"***\""),
            std::string::npos)
      << records;
  EXPECT_EQ(records.find("s3cr"), std::string::npos) << records;
}

}  // namespace
}  // namespace quorax
