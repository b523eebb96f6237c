#include "tools/aliases/pgsql_changes.h"

#include <optional>
#include <string>
#include <variant>

#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "platform/process/failure.h"
#include "terminal/printable.h"
#include "terminal/text.h"
#include "tools/aliases/change_texts.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

// One row of quorax_aliases.
struct AliasRow {
  std::string id;
  std::string alias;
  std::string localPart;
  std::string kind;
};

const std::string kRowColumns = "SELECT id, alias, local_part, kind FROM quorax_aliases";
const std::string kSameAlias = "lower(alias COLLATE \"C\") = lower($1 COLLATE \"C\")";

AliasRow RowAt(const PgsqlResult& result, int row) {
  return {std::string(result.Text(row, 0)), std::string(result.Text(row, 1)),
          std::string(result.Text(row, 2)), std::string(result.Text(row, 3))};
}

class DatabaseChange {
 public:
  DatabaseChange(const ToolConfiguration& configuration, const ChangeRequest& request,
                 ChangeContext& context)
      : settings_(configuration.settings),
        request_(request),
        context_(context),
        connection_(settings_.AliasDatabasePath) {
    RequireSchema(connection_);
  }

  int Run() {
    switch (request_.action) {
      case ChangeAction::kRemove:
        return Remove();
      case ChangeAction::kRename:
        return Rename();
      case ChangeAction::kForbid:
        break;
    }
    return Forbid();
  }

 private:
  int Remove() {
    const std::optional<AliasRow> row = LockedRowOfAlias();
    if (!row) return TellNotInUse(context_.errors, request_.subject);
    Show('-', *row);
    if (request_.dryRun) return DryRun();
    connection_.Run("DELETE FROM quorax_aliases WHERE id = $1", {row->id});
    connection_.Run("COMMIT");
    Record(LogFacility::kMail, {{"action", "remove"},
                                {"kind", row->kind},
                                {"alias", row->alias},
                                {"local_part", row->localPart}});
    return kToolDone;
  }

  int Rename() {
    const std::optional<AliasRow> row = LockedRowOfAlias();
    if (!row) return TellNotInUse(context_.errors, request_.subject);
    const std::string& newAlias = request_.newAlias;
    const std::optional<std::string_view> refusal =
        NewAliasRefusal(settings_, newAlias, [&] { return HeldByAnother(*row); });
    if (refusal) return RefuseRename(*row, *refusal);
    AliasRow renamed = *row;
    // An incoming alias is kept in lower case, as the door files it.
    renamed.alias = row->kind == "outgoing" ? newAlias : LowerCase(newAlias);
    Show('-', *row);
    Show('+', renamed);
    if (request_.dryRun) return DryRun();
    const auto updated = connection_.TryRun("UPDATE quorax_aliases SET alias = $2 WHERE id = $1",
                                            {row->id, renamed.alias});
    if (const StatementError* error = std::get_if<StatementError>(&updated)) {
      // A node has taken the name since it was found free.
      if (error->sqlState != kUniqueViolation) {
        connection_.Fail(failure_code::kDeviceIoError, error->reason);
      }
      connection_.Run("ROLLBACK");
      return RefuseRename(*row, "in_use");
    }
    connection_.Run("COMMIT");
    context_.log.Record(LogFacility::kMail, RenameRecordText(context_.user, row->kind, row->alias,
                                                             newAlias, row->localPart, {}));
    return kToolDone;
  }

  int RefuseRename(const AliasRow& row, std::string_view refusal) {
    TellRenameRefused(context_.errors, request_.newAlias, refusal);
    if (!request_.dryRun) {
      context_.log.Record(LogFacility::kMailRefusal,
                          RenameRecordText(context_.user, row.kind, row.alias, request_.newAlias,
                                           row.localPart, refusal));
    }
    return kToolFoundNo;
  }

  // Another row holds the new name in any case.
  bool HeldByAnother(const AliasRow& row) {
    return connection_
               .Run("SELECT 1 FROM quorax_aliases WHERE " + kSameAlias + " AND id <> $2",
                    {request_.newAlias, row.id})
               .Rows() > 0;
  }

  // The aliases and local parts the word forbids, which stay until they are removed.
  int Forbid() {
    if (const std::optional<int> refused = AddForbiddenWord(settings_, request_, context_)) {
      return *refused;
    }
    connection_.ForEachRow(kRowColumns + " WHERE " + kSameAlias +
                               " OR lower(local_part COLLATE \"C\") = lower($1 COLLATE \"C\")"
                               " ORDER BY id",
                           {request_.subject}, [&](const PgsqlResult& result) {
                             const AliasRow row = RowAt(result, 0);
                             TellNowForbidden(context_.out, Location(row),
                                              row.alias + ' ' + row.localPart, row.alias,
                                              request_.dryRun);
                           });
    return kToolDone;
  }

  // The row of the alias in any case, locked until the transaction this begins ends; on a dry
  // run only read.
  std::optional<AliasRow> LockedRowOfAlias() {
    if (!request_.dryRun) connection_.Run("BEGIN");
    const PgsqlResult found = connection_.Run(
        kRowColumns + " WHERE " + kSameAlias + (request_.dryRun ? "" : " FOR UPDATE"),
        {request_.subject});
    if (found.Rows() == 0) return std::nullopt;
    return RowAt(found, 0);
  }

  std::string Location(const AliasRow& row) const { return connection_.Name() + " row " + row.id; }

  void Show(char sign, const AliasRow& row) {
    context_.out << sign << ' ' << Location(row) << ": " << Printable(row.alias) << ' '
                 << Printable(row.localPart) << " (" << row.kind << ")\n";
  }

  int DryRun() {
    TellDryRun(context_.out);
    return kToolDone;
  }

  void Record(LogFacility facility, std::initializer_list<RecordField> fields) {
    context_.log.Record(facility, ChangeRecordText(context_.user, fields));
  }

  const ServiceSettings& settings_;
  const ChangeRequest& request_;
  ChangeContext& context_;
  PgsqlConnection connection_;
};

}  // namespace

int RunDatabaseChange(const ToolConfiguration& configuration, const ChangeRequest& request,
                      ChangeContext& context) {
  return DatabaseChange(configuration, request, context).Run();
}

}  // namespace quorax
