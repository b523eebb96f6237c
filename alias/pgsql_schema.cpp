#include "alias/pgsql_schema.h"

#include <array>

#include "platform/process/failure.h"

namespace quorax {

namespace {

// The statements that bring the schema from version i to version i + 1, i counted from 0 (no
// tables). A later version adds its own step; the steps already here never change.
const std::array<std::string, kSchemaVersion> kUpgradeSteps{
    "CREATE TABLE quorax_schema (version integer NOT NULL);"
    "INSERT INTO quorax_schema (version) VALUES (0);"
    "CREATE TABLE quorax_aliases ("
    "  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "  alias text NOT NULL,"
    "  local_part text NOT NULL,"
    "  kind text NOT NULL CHECK (kind IN ('outgoing', 'incoming')),"
    "  created timestamp with time zone NOT NULL DEFAULT now(),"
    "  node integer);"
    // The "C" collation folds the ASCII letters only, as the door compares aliases.
    "CREATE UNIQUE INDEX quorax_aliases_alias ON quorax_aliases (lower(alias COLLATE \"C\"));"
    "CREATE UNIQUE INDEX quorax_aliases_outgoing ON quorax_aliases (local_part)"
    "  WHERE kind = 'outgoing';"
    "CREATE VIEW quorax_users AS"
    "  SELECT local_part, alias FROM quorax_aliases WHERE kind = 'outgoing';",
};

// The key of the advisory lock that keeps two inits of one database apart.
constexpr std::string_view kInitialiseLock = "SELECT pg_advisory_xact_lock(5145847)";

std::string WrongVersion(int version) {
  if (version == 0) return "holds no Quorax tables: run quorax-aliases CONFIG init";
  const std::string found = "holds schema version " + std::to_string(version) + ", this program " +
                            "knows version " + std::to_string(kSchemaVersion);
  return version < kSchemaVersion ? found + ": run quorax-aliases CONFIG init to upgrade it"
                                  : found + ": update Quorax";
}

}  // namespace

int SchemaVersion(PgsqlConnection& connection) {
  if (connection.Run("SELECT to_regclass('quorax_schema') IS NULL").Text(0, 0) == "t") return 0;
  const PgsqlResult result = connection.Run("SELECT version FROM quorax_schema");
  if (result.Rows() != 1) {
    connection.Fail(failure_code::kPathFileAccessError, "quorax_schema holds no single version");
  }
  return std::stoi(std::string(result.Text(0, 0)));
}

void RequireSchema(PgsqlConnection& connection) {
  const int version = SchemaVersion(connection);
  if (version != kSchemaVersion)
    connection.Fail(failure_code::kPathFileAccessError, WrongVersion(version));
}

SchemaChange InitialiseSchema(PgsqlConnection& connection) {
  connection.Run("BEGIN");
  connection.Run(std::string(kInitialiseLock));
  const SchemaChange change{SchemaVersion(connection), kSchemaVersion};
  if (change.before > kSchemaVersion) {
    connection.Fail(failure_code::kPathFileAccessError, WrongVersion(change.before));
  }
  for (int version = change.before; version < kSchemaVersion; ++version) {
    connection.RunScript(kUpgradeSteps[static_cast<std::size_t>(version)]);
  }
  connection.Run("UPDATE quorax_schema SET version = $1", {std::to_string(kSchemaVersion)});
  connection.Run("COMMIT");
  return change;
}

}  // namespace quorax
