#include "alias/pgsql_store.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "alias/alias_files.h"
#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "platform/process/failure.h"
#include "terminal/text.h"

namespace quorax {

namespace {

// An alias's kind as its row names it.
constexpr std::string_view kOutgoing = "outgoing";
constexpr std::string_view kIncoming = "incoming";

const std::string kHasOutgoingAlias =
    "SELECT 1 FROM quorax_aliases WHERE kind = 'outgoing' AND local_part = $1";
// Whether the caller has an outgoing alias and whether the alias is in use, in any ASCII
// letter case, as the unique indexes see them.
const std::string kRefusals =
    "SELECT EXISTS (SELECT 1 FROM quorax_aliases WHERE kind = 'outgoing' AND local_part = $2),"
    " EXISTS (SELECT 1 FROM quorax_aliases WHERE lower(alias COLLATE \"C\") ="
    " lower($1 COLLATE \"C\"))";
const std::string kInsert =
    "INSERT INTO quorax_aliases (alias, local_part, kind, node) VALUES ($1, $2, $3, $4)";

class DatabaseAliasStore : public AliasStore {
 public:
  DatabaseAliasStore(const ServiceSettings& settings, int node, DatabaseStepWatch watch)
      : settings_(settings), node_(std::to_string(node)), watch_(std::move(watch)) {}

  bool HasOutgoingAlias(std::string_view localPart) override {
    PgsqlConnection connection = Connect();
    return connection.Run(kHasOutgoingAlias, {std::string(localPart)}).Rows() > 0;
  }

  // A transaction leaves nothing unfinished: no creation is ever completed here.
  AliasVerdict CreateOutgoingAlias(std::string_view alias, std::string_view localPart,
                                   const CompletionNotice& /*completed*/) override {
    return Create(std::string(alias), std::string(localPart), kOutgoing);
  }

  AliasVerdict CreateIncomingAlias(std::string_view alias, std::string_view localPart,
                                   const CompletionNotice& /*completed*/) override {
    return Create(LowerCase(alias), LowerCase(localPart), kIncoming);
  }

 private:
  PgsqlConnection Connect() const {
    PgsqlConnection connection(settings_.AliasDatabasePath);
    RequireSchema(connection);
    return connection;
  }

  void Watch(DatabaseStep step) const {
    if (watch_) watch_(step);
  }

  // Why the alias cannot be had, by the same checks and in the same order as the alias
  // files: the caller's outgoing alias (for an outgoing one), the alias in use, the forbidden
  // list.
  std::optional<AliasVerdict> Refusal(PgsqlConnection& connection, const std::string& alias,
                                      const std::string& localPart, std::string_view kind) const {
    const PgsqlResult found = connection.Run(kRefusals, {alias, localPart});
    if (kind == kOutgoing && found.Text(0, 0) == "t") return AliasVerdict::kHasOutgoingAlias;
    if (found.Text(0, 1) == "t") return AliasVerdict::kInUse;
    if (IsForbiddenAlias(settings_.ForbiddenListPath, alias)) return AliasVerdict::kForbidden;
    return std::nullopt;
  }

  // A row another node committed between the checks and the insert: the index it broke
  // says which.
  static AliasVerdict TakenMeanwhile(const StatementError& error, PgsqlConnection& connection) {
    if (error.sqlState != kUniqueViolation)
      connection.Fail(failure_code::kDeviceIoError, error.reason);
    return error.constraint == kOutgoingIndex ? AliasVerdict::kHasOutgoingAlias
                                              : AliasVerdict::kInUse;
  }

  AliasVerdict Create(const std::string& alias, const std::string& localPart,
                      std::string_view kind) {
    PgsqlConnection connection = Connect();
    connection.Run("BEGIN");
    Watch(DatabaseStep::kBegun);
    if (const std::optional<AliasVerdict> refusal = Refusal(connection, alias, localPart, kind)) {
      connection.Run("ROLLBACK");
      return *refusal;
    }
    Watch(DatabaseStep::kFoundFree);
    std::variant<PgsqlResult, StatementError> inserted =
        connection.TryRun(kInsert, {alias, localPart, std::string(kind), node_});
    if (const StatementError* error = std::get_if<StatementError>(&inserted)) {
      const AliasVerdict verdict = TakenMeanwhile(*error, connection);
      connection.Run("ROLLBACK");
      return verdict;
    }
    Watch(DatabaseStep::kInserted);
    connection.Run("COMMIT");
    Watch(DatabaseStep::kCommitted);
    return AliasVerdict::kCreated;
  }

  ServiceSettings settings_;
  std::string node_;
  DatabaseStepWatch watch_;
};

}  // namespace

std::unique_ptr<AliasStore> MakeDatabaseAliasStore(const ServiceSettings& settings, int node,
                                                   DatabaseStepWatch watch) {
  return std::make_unique<DatabaseAliasStore>(settings, node, std::move(watch));
}

}  // namespace quorax
