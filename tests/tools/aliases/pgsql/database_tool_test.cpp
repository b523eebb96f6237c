// quorax-aliases on a database store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process/user_name.h"
#include "tests/harness/recording_log.h"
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
  // The base sets up the alias files and a door.cfg; the body then rewrites door.cfg to name the
  // database. With no database available the base's configuration stays, so a test has to check
  // the database before it runs the tool against it.
  explicit DatabaseSystem(const std::string& aliases = "", const std::string& users = "")
      : AliasSystem(aliases, users) {
    if (database.Available()) UseUri(database.Uri());
  }
  // Starts again from the standard configuration lines and writes the whole file, so a later call
  // replaces the URI of an earlier one. Tests use this to point the tool at a URI of their own
  // after the constructor has run.
  void UseUri(const std::string& uri) const {
    std::vector<std::string> lines = testing::ConfigurationLines();
    lines[4] = uri;
    directory.Write("door.cfg", CrLfText(lines));
  }
  // Writes the row by SQL and not through the tool, so a test can store an alias that the tool
  // would refuse to create. The order of the calls matters: the expected "row 1", "row 2" and so
  // on are the rows in the order they were inserted. The tables must exist, so init has to run
  // first.
  void Insert(const std::string& alias, const std::string& localPart, const std::string& kind) {
    database.Query("INSERT INTO quorax_aliases (alias, local_part, kind) VALUES ('" + alias +
                   "', '" + localPart + "', '" + kind + "')");
  }

  // As a member it is built after the AliasSystem base and before the constructor's body, which
  // already asks it for its URI.
  testing::TestDatabase database;
};

// The steps depend on their order: find before init must fail with the advice to run init, the
// first init creates the schema, the second finds it there and leaves it, and check then sees an
// empty store.
TEST(DatabaseInit, CreatesTheSchemaOnceAndSaysSo) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  // The tool names a database by its URI, as it names an alias file by its path, so this text
  // opens the messages about the store.
  const std::string name = system.database.Uri();
  EXPECT_EQ(
      system.Run({"find", "JS"}).errors,
      "quorax-aliases: " + name + ": holds no Quorax tables: run quorax-aliases CONFIG init\n");
  const ToolRun created = system.Run({"init"});
  EXPECT_EQ(created.exitCode, 0);
  EXPECT_EQ(created.out, name + ": schema version 1 created\n");
  EXPECT_EQ(system.Run({"init"}).out, name + ": schema version 1 is current\n");
  // A new database holds 0 aliases, yet check counts 4 forbidden-list lines: that list stays in a
  // file beside the configuration and is not part of the tables.
  EXPECT_EQ(system.Run({"check"}).out,
            name + ": connected, PostgreSQL " +
                system.database.Query("SHOW server_version")[0][0].substr(0, 5) +
                ", schema version 1\nno problems in 0 aliases (0 outgoing) and 4 forbidden-list "
                "lines\n");
}

// One sound row and four that each break one rule. Exit code 1 means that check ran and found
// problems, unlike 2 for a store it cannot reach.
TEST(DatabaseCheck, NamesTheRowsTheDoorsRulesOrTheForbiddenListRefuse) {
  DatabaseSystem system;
  QUORAX_REQUIRE_DATABASE(system.database);
  system.Run({"init"});
  // JS is row 1 and sound, so no line names it. The rows after it have a blank in the alias, a
  // blank in the local part, a forbidden alias and a forbidden local part. JS, ML and RT are the 3
  // outgoing aliases of the summary.
  system.Insert("JS", "john.smith", "outgoing");
  system.Insert("bad alias", "mary.lee", "incoming");
  system.Insert("ML", "mary lee", "outgoing");
  system.Insert("Abuse", "john.smith", "incoming");
  system.Insert("RT", "root", "outgoing");
  const ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, 1);
  const std::string name = system.database.Uri();
  const std::vector<std::string> lines = OutputLines(check.out);
  // The comparison starts at the second line, because the first tells of the connection and holds
  // the server's version, which differs between machines.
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
  // The host between "@" and "/" is empty; the host parameter gives libpq the folder of the
  // server's socket instead. The URI therefore names the same database as before, and the password
  // is the difference under test.
  system.UseUri("postgresql://quorax:s3cret@/" + system.database.Name() +
                "?host=" + system.database.Folder());
  const ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(OutputLines(check.out)[0],
            "door.cfg:5: the URI holds a password; keep it in a password file (PGPASSFILE) or use "
            "peer authentication");
  // Both streams are joined and searched, so the password fails the test wherever it turns up,
  // also in a line that the expectations above do not look at.
  EXPECT_EQ((check.out + check.errors).find("s3cret"), std::string::npos);
}

// Needs no database and so has no QUORAX_REQUIRE_DATABASE: the failure to connect is what is
// tested.
TEST(DatabaseCheck, AServerThatIsNotThereIsNamedWithLibpqsReasonAndExitsWithTwo) {
  DatabaseSystem system;
  // The host is the test's own folder, where no server has a socket, so libpq fails to connect.
  // The timeout bounds the attempt to two seconds in any case.
  const std::string uri =
      "postgresql://bbs:s3cret@/quorax?host=" + system.directory.Path().string() +
      "&connect_timeout=2";
  system.UseUri(uri);
  const ToolRun check = system.Run({"check"});
  EXPECT_EQ(check.exitCode, 2);
  // The beginning alone is compared, since libpq goes on with the socket's path and the system's
  // reason. The user stays in the name and the password goes: "bbs:s3cret@" is printed as "bbs@".
  EXPECT_TRUE(check.errors.starts_with(
      "quorax-aliases: postgresql://bbs@/quorax?host=" + system.directory.Path().string() +
      "&connect_timeout=2: connection to server on socket"))
      << check.errors;
  EXPECT_EQ((check.out + check.errors).find("s3cret"), std::string::npos);
}

// The search ignores case while the answer keeps the stored spelling: "js" finds JS and "SALES"
// finds sales. An answer of "nothing there" is exit code 1 for find and for list.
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
  // No row holds root and the forbidden list does, so find gives both facts in one line and still
  // exits with 1.
  const ToolRun root = system.Run({"find", "root"});
  EXPECT_EQ(root.exitCode, 1);
  EXPECT_EQ(root.out, "root: not in use, forbidden\n");
  // One line for each local part, with its outgoing alias before its incoming ones. John's three
  // rows become one line, and Mary, who has no incoming alias, gets the word "none".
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
  // Three of the six alias lines are sound. "root bad.guy" has a forbidden alias, "no-blank" has
  // no local part, and "js someone.else" repeats JS in another case. JS and Mary_L stand in the
  // user list and become outgoing; sales does not and becomes incoming, which gives the 2 and 1 of
  // the import's message.
  DatabaseSystem system(CrLfText({"JS john.smith", "sales john.smith", "Mary_L mary.lee",
                                  "root bad.guy", "no-blank", "js someone.else"}),
                        CrLfText({"john.smith JS", "mary.lee Mary_L"}));
  QUORAX_REQUIRE_DATABASE(system.database);
  std::vector<std::string> fileConfiguration = testing::ConfigurationLines();
  // files.cfg is the configuration without the database's URI. Through it the tool reads the alias
  // files in the same folder where door.cfg leads it to the database, so one test can export from
  // both stores.
  system.directory.Write("files.cfg", CrLfText(fileConfiguration));
  ASSERT_EQ(testing::RunAliasToolWith({"files.cfg", "export", "postfix", "."}).exitCode, 0);
  // Read now, because the second export writes to the same two paths.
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
  // The user list of the database holds a pair for each outgoing alias, so sales is missing from
  // it.
  EXPECT_EQ(system.database.Query("SELECT local_part, alias FROM quorax_users"),
            (Rows{{"john.smith", "JS"}, {"mary.lee", "Mary_L"}}));
  // Without these removals the comparison below could pass on the files of the first export, even
  // if the second wrote nothing.
  std::remove("virtual");
  std::remove("sender_canonical");
  ASSERT_EQ(system.Run({"export", "postfix", "."}).exitCode, 0);
  EXPECT_EQ(system.directory.Read("virtual"), virtualFromFiles);
  EXPECT_EQ(system.directory.Read("sender_canonical"), canonicalFromFiles);
}

// The alias already there, ML, does not clash with the JS of the files, so it is the presence of a
// row that stops the import and not a duplicate. The last query shows that JS was not added before
// the refusal.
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

// John has JS and the incoming sales; Mary has ML: rows 1 to 3.
struct ChangedDatabase : DatabaseSystem {
  ChangedDatabase() {
    // Without a database there is nothing to fill. The tests that use this struct check the
    // database right after building it, before they rely on the rows.
    if (!database.Available()) return;
    Run({"init"});
    Insert("JS", "john.smith", "outgoing");
    Insert("sales", "john.smith", "incoming");
    Insert("ML", "mary.lee", "outgoing");
  }
  // Ordering by id shows a renamed alias at its old place if the row was changed where it stood. A
  // row deleted and inserted anew would move to the end, and the comparison would fail.
  Rows Aliases() {
    return database.Query(
        "SELECT alias, local_part, kind FROM quorax_aliases"
        " ORDER BY id");
  }
  // The place of a row as the tool prints it, the URI and then the row's number, for example
  // "<URI> row 2" for sales.
  std::string Row(int id) const { return database.Uri() + " row " + std::to_string(id); }
};

// The field that opens each record, taken from the account running the test so that the expected
// text fits on another machine too.
std::string User() {
  return "user=" + RealUserName();
}

// Each case starts from a new ChangedDatabase, so the row numbers in its expected output do not
// depend on the cases before it.
TEST(DatabaseChanges, ChangeTheRowsAndRecordTheChangeAsOnTheAliasFiles) {
  const struct {
    std::string name;
    std::vector<std::string> words;
    Rows aliases;
    std::vector<std::string> out;  // after each row's place
    // A rename is recorded with the new alias as it was typed: "rename sales Shop" stores shop,
    // since an incoming alias is kept in lower case, but records new_alias=Shop.
    std::string record;
  } cases[] = {
      {"remove an incoming alias in another case",
       {"remove", "SALES"},
       {{"JS", "john.smith", "outgoing"}, {"ML", "mary.lee", "outgoing"}},
       {"- 2: sales john.smith (incoming)"},
       "action=remove kind=incoming alias=sales local_part=john.smith"},
      {"rename an outgoing alias, the user list with it",
       {"rename", "ML", "Mary"},
       {{"JS", "john.smith", "outgoing"},
        {"sales", "john.smith", "incoming"},
        {"Mary", "mary.lee", "outgoing"}},
       {"- 3: ML mary.lee (outgoing)", "+ 3: Mary mary.lee (outgoing)"},
       "action=rename kind=outgoing alias=ML new_alias=Mary local_part=mary.lee"},
      {"rename an incoming alias, kept in lower case",
       {"rename", "sales", "Shop"},
       {{"JS", "john.smith", "outgoing"},
        {"shop", "john.smith", "incoming"},
        {"ML", "mary.lee", "outgoing"}},
       {"- 2: sales john.smith (incoming)", "+ 2: shop john.smith (incoming)"},
       "action=rename kind=incoming alias=sales new_alias=Shop local_part=john.smith"},
      {"rename to another case of the same alias",
       {"rename", "JS", "js"},
       {{"js", "john.smith", "outgoing"},
        {"sales", "john.smith", "incoming"},
        {"ML", "mary.lee", "outgoing"}},
       {"- 1: JS john.smith (outgoing)", "+ 1: js john.smith (outgoing)"},
       "action=rename kind=outgoing alias=JS new_alias=js local_part=john.smith"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChangedDatabase system;
    QUORAX_REQUIRE_DATABASE(system.database);
    testing::RecordingLog log;
    const ToolRun run = system.Run(c.words, log);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> out;
    for (const std::string& line : c.out) {
      // Puts the database's place between the sign and the row number: "- 2: sales john.smith
      // (incoming)" is cut after "- ", and the URI and " row " go in before "2: sales john.smith
      // (incoming)".
      out.push_back(line.substr(0, 2) + system.database.Uri() + " row " + line.substr(2));
    }
    EXPECT_EQ(OutputLines(run.out), out);
    EXPECT_EQ(system.Aliases(), c.aliases);
    // Compares the whole list, so a second record of the same change would fail as well as a
    // missing one.
    EXPECT_EQ(log.Texts(LogFacility::kMail), std::vector<std::string>{User() + " " + c.record});
    // The changed store must still satisfy check, which would report a row left against the rules.
    EXPECT_EQ(system.Run({"check"}).exitCode, 0);
  }
}

// Both commands run on the same database. The rename finds JS in row 1 because the removal before
// it, a dry run too, left it there.
TEST(DatabaseChanges, ADryRunShowsTheRowAndChangesNothing) {
  ChangedDatabase system;
  QUORAX_REQUIRE_DATABASE(system.database);
  testing::RecordingLog log;
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"remove", "JS", "--dry-run"},
        {"rename", "JS", "J", "--dry-run"}}) {
    const ToolRun run = system.Run(words, log);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The first and last lines are compared and not the number of lines, since a rename shows the
    // new row as well as the old one.
    EXPECT_EQ(OutputLines(run.out).back(), "dry run: nothing changed");
    EXPECT_EQ(OutputLines(run.out).front(), "- " + system.Row(1) + ": JS john.smith (outgoing)");
  }
  EXPECT_EQ(system.Aliases().size(), 3u);
  // Looks at the entries of all facilities, so a dry run recorded as a refusal would fail here
  // too.
  EXPECT_TRUE(log.entries.empty());
}

// A new name is refused as a creation would refuse it, the refusal recorded; an alias not in
// use changes nothing.
TEST(DatabaseChanges, RefusalsChangeNothingAndExitWithOne) {
  // "ml" is in use because ML differs from it in case alone. The same rule does not stop JS from
  // becoming "js", as the changes above show, where the alias met is the one being renamed.
  const struct {
    std::vector<std::string> words;
    std::string message;
    std::string reason;  // the refusal recorded, if any
  } cases[] = {
      {{"rename", "JS", "ml"}, "quorax-aliases: \"ml\": already in use; nothing changed", "in_use"},
      {{"rename", "JS", "ROOT"},
       "quorax-aliases: \"ROOT\": forbidden; nothing changed",
       "forbidden"},
      {{"rename", "JS", "a b"},
       "quorax-aliases: \"a b\": breaks the alias rule (1 to 10 letters, digits, \".\", "
       "\"-\" and \"_\"); nothing changed",
       "alias_rule"},
      {{"remove", "nobody"}, "quorax-aliases: \"nobody\": not in use; nothing changed", ""},
      {{"rename", "nobody", "x"}, "quorax-aliases: \"nobody\": not in use; nothing changed", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ChangedDatabase system;
    QUORAX_REQUIRE_DATABASE(system.database);
    const Rows before = system.Aliases();
    testing::RecordingLog log;
    const ToolRun run = system.Run(c.words, log);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, c.message + "\n");
    EXPECT_EQ(system.Aliases(), before);
    // Refusals go to a facility of their own, so the one for completed changes must stay empty in
    // every case.
    EXPECT_TRUE(log.Texts(LogFacility::kMail).empty());
    // The cases with an alias not in use end here, as they have no refusal text to compare.
    if (c.reason.empty()) continue;
    // A value with a blank is quoted in the record, which separates its fields by blanks. The
    // other new names stand there bare, although the message on standard error quotes them all.
    const std::string newAlias = c.words[2] == "a b" ? "\"a b\"" : c.words[2];
    EXPECT_EQ(log.Texts(LogFacility::kMailRefusal),
              std::vector<std::string>{
                  User() + " action=rename kind=outgoing alias=JS new_alias=" + newAlias +
                  " local_part=john.smith status=refused reason=" + c.reason});
  }
}

TEST(DatabaseChanges, ForbidAppendsTheWordAndListsTheRowsItNowForbids) {
  ChangedDatabase system;
  QUORAX_REQUIRE_DATABASE(system.database);
  // Row 4 has the word as its local part, where row 2 has it as its alias. Both must be listed for
  // "SALES", so the word is matched on either side and in any case.
  system.Insert("x", "Sales", "outgoing");
  testing::RecordingLog log;
  const ToolRun run = system.Run({"forbid", "SALES"}, log);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(
      OutputLines(run.out),
      (std::vector<std::string>{
          "+ forbidden.lst: SALES",
          system.Row(2) + ": \"sales john.smith\" is now forbidden; remove sales takes it away",
          system.Row(4) + ": \"x Sales\" is now forbidden; remove x takes it away"}));
  EXPECT_EQ(testing::CrLfLines(system.directory.Read("forbidden.lst")).back(), "SALES");
  // Forbidding a word removes no row: all four are still there, and the output names the command
  // that would take each listed one away.
  EXPECT_EQ(system.Aliases().size(), 4u);
  EXPECT_EQ(log.Texts(LogFacility::kMail),
            std::vector<std::string>{User() + " action=forbid word=SALES"});
  // The list now ends in "SALES", and "sales" counts as the same word. The message repeats the
  // word as typed this time.
  EXPECT_EQ(system.Run({"forbid", "sales"}).errors,
            "quorax-aliases: \"sales\": already forbidden\n");
}

}  // namespace
}  // namespace quorax
