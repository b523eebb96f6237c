// quorax-aliases on a database store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/test_database.h"
#include "tests/tools/aliases/alias_system.h"

namespace quorax {
namespace {

using testing::AliasSystem;
using testing::CrLfText;
using testing::OutputLines;
using testing::Rows;
using testing::ToolRun;

// The door's configuration with the database's URI as line 5, beside alias files that an import
// may read.
struct DatabaseSystem : AliasSystem {
  explicit DatabaseSystem(const std::string& aliases = "", const std::string& users = "")
      : AliasSystem(aliases, users) {
    if (database.Available()) UseUri(database.Uri());
  }
  void UseUri(const std::string& uri) const {
    std::vector<std::string> lines = testing::ConfigurationLines();
    lines[4] = uri;
    directory.Write("door.cfg", CrLfText(lines));
  }
  void Insert(const std::string& alias, const std::string& localPart, const std::string& kind) {
    database.Query("INSERT INTO quorax_aliases (alias, local_part, kind) VALUES ('" + alias +
                   "', '" + localPart + "', '" + kind + "')");
  }

  testing::TestDatabase database;
};

TEST(DatabaseInit, CreatesTheSchemaOnceAndSaysSo) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  const std::string name = system.database.Uri();
  EXPECT_EQ(
      system.Run({"find", "JS"}).errors,
      "quorax-aliases: " + name + ": holds no Quorax tables: run quorax-aliases CONFIG init\n");
  const ToolRun created = system.Run({"init"});
  EXPECT_EQ(created.exitCode, 0);
  EXPECT_EQ(created.out, name + ": schema version 1 created\n");
  EXPECT_EQ(system.Run({"init"}).out, name + ": schema version 1 is current\n");
  EXPECT_EQ(system.Run({"check"}).out,
            name + ": connected, PostgreSQL " +
                system.database.Query("SHOW server_version")[0][0].substr(0, 5) +
                ", schema version 1\nno problems in 0 aliases (0 outgoing) and 4 forbidden-list "
                "lines\n");
}

TEST(DatabaseCheck, NamesTheRowsTheDoorsRulesOrTheForbiddenListRefuse) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  system.Run({"init"});
  system.Insert("JS", "john.smith", "outgoing");
  system.Insert("bad alias", "mary.lee", "incoming");
  system.Insert("ML", "mary lee", "outgoing");
  system.Insert("Abuse", "john.smith", "incoming");
  system.Insert("RT", "root", "outgoing");
  const ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, 1);
  const std::string name = system.database.Uri();
  const std::vector<std::string> lines = OutputLines(check.out);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{
                name + " row 2: alias \"bad alias\" breaks the alias rule",
                name + " row 3: local part \"mary lee\" holds a blank",
                name + " row 4: alias \"Abuse\" is forbidden",
                name + " row 5: local part \"root\" is forbidden",
                "4 problems in 5 aliases (3 outgoing) and 4 forbidden-list lines",
            }));
}

TEST(DatabaseCheck, APasswordInTheConfigurationIsAProblemAndNeverShown) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  system.Run({"init"});
  system.UseUri("postgresql://quorax:s3cret@/" + system.database.Name() +
                "?host=" + system.database.Folder());
  const ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(OutputLines(check.out)[0],
            "door.cfg:5: the URI holds a password; keep it in a password file (PGPASSFILE) or use "
            "peer authentication");
  EXPECT_EQ((check.out + check.errors).find("s3cret"), std::string::npos);
}

TEST(DatabaseCheck, AServerThatIsNotThereIsNamedWithLibpqsReasonAndExitsWithTwo) {
  DatabaseSystem system;
  const std::string uri =
      "postgresql://bbs:s3cret@/quorax?host=" + system.directory.Path().string() +
      "&connect_timeout=2";
  system.UseUri(uri);
  const ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, 2);
  EXPECT_TRUE(check.errors.starts_with(
      "quorax-aliases: postgresql://bbs@/quorax?host=" + system.directory.Path().string() +
      "&connect_timeout=2: connection to server on socket"))
      << check.errors;
  EXPECT_EQ((check.out + check.errors).find("s3cret"), std::string::npos);
}

TEST(DatabaseFindList, AnswerAsOnTheAliasFiles) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  system.Run({"init"});
  system.Insert("JS", "john.smith", "outgoing");
  system.Insert("Mary_L", "mary.lee", "outgoing");
  system.Insert("sales", "john.smith", "incoming");
  system.Insert("support", "john.smith", "incoming");
  EXPECT_EQ(system.Run({"find", "js"}).out, "JS: outgoing alias of john.smith\n");
  EXPECT_EQ(system.Run({"find", "SALES"}).out, "sales: incoming alias of john.smith\n");
  const ToolRun root = system.Run({"find", "root"});
  EXPECT_EQ(root.exitCode, 1);
  EXPECT_EQ(root.out, "root: not in use, forbidden\n");
  EXPECT_EQ(system.Run({"list"}).out,
            "john.smith: outgoing JS; incoming sales, support\n"
            "mary.lee: outgoing Mary_L; incoming none\n");
  EXPECT_EQ(system.Run({"list", "mary.lee"}).out, "mary.lee: outgoing Mary_L; incoming none\n");
  const ToolRun nobody = system.Run({"list", "no.body"});
  EXPECT_EQ(nobody.exitCode, 1);
  EXPECT_EQ(nobody.out, "no.body: no aliases\n");
}

// A sysop moves from the files to the database in one step: the export of the database is the
// export of the files, and the lines check reports stay out of both.
TEST(DatabaseImport, TheFilesImportedExportAsTheFilesExport) {
  DatabaseSystem system(CrLfText({"JS john.smith", "sales john.smith", "Mary_L mary.lee",
                                  "root bad.guy", "no-blank", "js someone.else"}),
                        CrLfText({"john.smith JS", "mary.lee Mary_L"}));
  QUORAX_REQUIRE_DATABASE(system.database);
  std::vector<std::string> fileConfiguration = testing::ConfigurationLines();
  system.directory.Write("files.cfg", CrLfText(fileConfiguration));
  ASSERT_EQ(testing::RunAliasToolWith({"files.cfg", "export", "postfix", "."}).exitCode, 0);
  const std::string virtualFromFiles = system.directory.Read("virtual");
  const std::string canonicalFromFiles = system.directory.Read("sender_canonical");
  system.Run({"init"});
  const ToolRun import = system.Run({"import", "aliases.db", "users.lst"});
  EXPECT_EQ(import.exitCode, 0);
  EXPECT_EQ(import.out, system.database.Uri() +
                            ": imported 3 aliases (2 outgoing, 1 incoming) from aliases.db and "
                            "users.lst\n");
  EXPECT_EQ(import.errors,
            "quorax-aliases: left out 3 of 6 alias-database lines and 0 of 2 user-list lines; "
            "check names them\n");
  EXPECT_EQ(system.database.Query("SELECT local_part, alias FROM quorax_users"),
            (Rows{{"john.smith", "JS"}, {"mary.lee", "Mary_L"}}));
  std::remove("virtual");
  std::remove("sender_canonical");
  ASSERT_EQ(system.Run({"export", "postfix", "."}).exitCode, 0);
  EXPECT_EQ(system.directory.Read("virtual"), virtualFromFiles);
  EXPECT_EQ(system.directory.Read("sender_canonical"), canonicalFromFiles);
}

TEST(DatabaseImport, IsRefusedIntoADatabaseThatHoldsAnAlias) {
  DatabaseSystem system(CrLfText({"JS john.smith"}), CrLfText({"john.smith JS"}));
  QUORAX_REQUIRE_DATABASE(system.database);
  system.Run({"init"});
  system.Insert("ML", "mary.lee", "outgoing");
  const ToolRun import = system.Run({"import", "aliases.db", "users.lst"});
  EXPECT_EQ(import.exitCode, 2);
  EXPECT_EQ(import.errors, "quorax-aliases: " + system.database.Uri() +
                               ": holds 1 aliases; import fills an empty database only\n");
  EXPECT_EQ(system.database.Query("SELECT alias FROM quorax_aliases"), (Rows{{"ML"}}));
}

}  // namespace
}  // namespace quorax
