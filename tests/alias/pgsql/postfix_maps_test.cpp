// Postfix's postmap through the example pgsql: maps of doc/postfix, on a database the door
// writes: a new alias is answered as soon as its creation has committed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "alias/pgsql_store.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/test_database.h"
#include "tests/harness/text_lines.h"

namespace quorax {
namespace {

bool PostmapReadsPgsql() {
  return std::system(
             "PATH=$PATH:/usr/sbin command -v postmap >/dev/null 2>&1 && "
             "grep -qs '^pgsql' /etc/postfix/dynamicmaps.cf") == 0;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// The example map, pointed at the test's database.
void WriteMap(const std::string& example, const testing::TestDatabase& database) {
  std::ifstream file(std::string(QUORAX_DOC_DIR) + "/postfix/" + example);
  std::stringstream text;
  text << file.rdbuf();
  std::string map = text.str();
  Replace(map, "hosts = unix:/run/postgresql", "hosts = unix:" + database.Folder());
  Replace(map, "dbname = quorax", "dbname = " + database.Name());
  Replace(map, "user = postfix", std::string("user = ") + testing::kTestServerUser);
  std::ofstream(example) << map;
}

// What postmap -q answers for the key in the map; empty when it finds nothing.
std::string Lookup(const std::string& key, const std::string& map) {
  const std::string command =
      "PATH=$PATH:/usr/sbin MAIL_CONFIG=$PWD/postfix postmap -q '" + key + "' pgsql:$PWD/" + map;
  std::FILE* answer = ::popen(command.c_str(), "r");
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, answer) != nullptr) text += buffer;
  ::pclose(answer);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(PostfixPgsqlMaps, AnswerANewAliasOnceCommittedAndNoForbiddenOne) {
  testing::TempDir directory;
  testing::TestDatabase database;
  QUORAX_REQUIRE_DATABASE(database);
  if (!PostmapReadsPgsql()) GTEST_SKIP() << "postmap or its pgsql: maps (postfix-pgsql) missing";
  PgsqlConnection connection(database.Uri());
  InitialiseSchema(connection);
  directory.Write("postfix/main.cf", "");
  directory.Write("forbidden.lst", testing::CrLfText({"root", "postmaster"}));
  WriteMap("quorax-virtual.cf", database);
  WriteMap("quorax-sender-canonical.cf", database);
  const std::string virtualMap = "quorax-virtual.cf";
  const std::string canonicalMap = "quorax-sender-canonical.cf";
  // Not yet committed, the row is the creating node's only.
  std::string creating = "JS@bbs.example.org";
  const std::unique_ptr<AliasStore> store = MakeDatabaseAliasStore(
      {database.Uri(), "", "forbidden.lst", "@bbs.example.org"}, 1, [&](DatabaseStep step) {
        if (step == DatabaseStep::kInserted) {
          EXPECT_EQ(Lookup(creating, virtualMap), "");
        }
      });
  ASSERT_EQ(store->CreateOutgoingAlias("JS", "john.smith"), AliasVerdict::kCreated);
  EXPECT_EQ(Lookup("JS@bbs.example.org", virtualMap), "john.smith@bbs.example.org");
  EXPECT_EQ(Lookup("js@BBS.example.org", virtualMap), "john.smith@bbs.example.org");
  EXPECT_EQ(Lookup("JS@other.example.org", virtualMap), "");
  EXPECT_EQ(Lookup("john.smith@bbs.example.org", canonicalMap), "JS@bbs.example.org");
  creating = "sales@bbs.example.org";
  EXPECT_EQ(store->CreateIncomingAlias("Sales", "john.smith"), AliasVerdict::kCreated);
  EXPECT_EQ(Lookup("sales@bbs.example.org", virtualMap), "john.smith@bbs.example.org");
  EXPECT_EQ(Lookup("sales@bbs.example.org", canonicalMap), "");
  EXPECT_EQ(store->CreateIncomingAlias("Postmaster", "john.smith"), AliasVerdict::kForbidden);
  EXPECT_EQ(Lookup("postmaster@bbs.example.org", virtualMap), "");
  EXPECT_EQ(Lookup("root@bbs.example.org", virtualMap), "");
}

}  // namespace
}  // namespace quorax
