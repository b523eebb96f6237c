#include "tools/aliases/pgsql_import.h"

#include "alias/alias_files.h"
#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

const std::string kCopyAliases = "COPY quorax_aliases (alias, local_part, kind) FROM STDIN";
const std::string kCopyOutgoing = "COPY quorax_import_outgoing (alias, local_part) FROM STDIN";

// The sound lines streamed into the database: the aliases as incoming rows, then the user
// list's pairs into a table of the transaction's own, which marks their rows outgoing at the
// end.
class RowCopier : public AuditListener {
 public:
  explicit RowCopier(PgsqlConnection& connection) : connection_(connection) {
    connection_.BeginCopy(kCopyAliases);
  }

  void Alias(std::string_view alias, std::string_view localPart) override {
    connection_.PutCopyRow({alias, localPart, "incoming"});
  }
  void OutgoingAlias(std::string_view localPart, std::string_view alias) override {
    if (!copyingOutgoing_) {
      connection_.EndCopy();
      connection_.BeginCopy(kCopyOutgoing);
      copyingOutgoing_ = true;
    }
    connection_.PutCopyRow({alias, localPart});
  }
  void Finish() { connection_.EndCopy(); }

 private:
  PgsqlConnection& connection_;
  bool copyingOutgoing_ = false;
};

std::string LeftOut(const FileTally& tally, std::string_view file) {
  return std::to_string(tally.faultyLines) + " of " + std::to_string(tally.lines) + ' ' +
         std::string(file) + " lines";
}

}  // namespace

int RunDatabaseImport(const ToolConfiguration& configuration, const std::string& aliasDatabase,
                      const std::string& userList, ToolOutput output) {
  PgsqlConnection connection(configuration.settings.AliasDatabasePath);
  RequireSchema(connection);
  connection.Run("BEGIN");
  // Doors wait until the import is in or refused.
  connection.Run("LOCK TABLE quorax_aliases IN EXCLUSIVE MODE");
  const std::string held =
      std::string(connection.Run("SELECT count(*) FROM quorax_aliases").Text(0, 0));
  if (held != "0") {
    output.errors << "quorax-aliases: " << connection.Name() << ": holds " << held
                  << " aliases; import fills an empty database only\n";
    return kToolFailed;
  }
  connection.Run(
      "CREATE TEMPORARY TABLE quorax_import_outgoing (alias text, local_part text) ON COMMIT DROP");
  ToolConfiguration files = configuration;
  files.settings.AliasDatabasePath = aliasDatabase;
  files.settings.UserListPath = userList;
  const AliasFileLock lock =
      NamingFile(aliasDatabase, [&] { return AliasFileLock(aliasDatabase, LockKind::kShared); });
  RowCopier copier(connection);
  const AuditTally tally = AuditAliasFiles(files, copier);
  copier.Finish();
  connection.Run(
      "UPDATE quorax_aliases AS alias_row SET kind = 'outgoing' FROM quorax_import_outgoing AS pair"
      " WHERE lower(alias_row.alias COLLATE \"C\") = lower(pair.alias COLLATE \"C\")"
      " AND alias_row.local_part = pair.local_part");
  connection.Run("COMMIT");
  const std::size_t aliases = tally.aliasDatabase.lines - tally.aliasDatabase.faultyLines;
  const std::size_t outgoing = tally.userList.lines - tally.userList.faultyLines;
  output.out << connection.Name() << ": imported " << aliases << " aliases (" << outgoing
             << " outgoing, " << aliases - outgoing << " incoming) from " << aliasDatabase
             << " and " << userList << '\n';
  if (tally.aliasDatabase.faultyLines + tally.userList.faultyLines > 0) {
    output.errors << "quorax-aliases: left out " << LeftOut(tally.aliasDatabase, "alias-database")
                  << " and " << LeftOut(tally.userList, "user-list") << "; check names them\n";
  }
  return kToolDone;
}

}  // namespace quorax
