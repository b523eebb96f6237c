#include "tools/aliases/pgsql_rows.h"

#include "alias/alias_rule.h"
#include "alias/line_stream.h"
#include "terminal/text.h"
#include "tools/aliases/alias_records.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/printable.h"

namespace quorax {

bool ForbiddenWords::Forbid(std::string_view text) const {
  return names.contains(UpperCase(text));
}

ForbiddenWords ReadForbiddenWords(const std::string& path) {
  ForbiddenWords forbidden;
  NamingFile(path, [&] {
    ForEachLine(path, [&](const TextLine& line, std::size_t) {
      ++forbidden.lines;
      if (!line.text.empty()) forbidden.names.insert(UpperCase(line.text));
    });
  });
  return forbidden;
}

std::optional<std::string> RowFault(const AliasRow& row, const ForbiddenWords& forbidden) {
  if (!IsValidAlias(row.alias)) return "alias " + Quoted(row.alias) + " breaks the alias rule";
  if (const std::optional<std::string> fault = LocalPartFault(row.localPart)) {
    return "local part " + Quoted(row.localPart) + " " + *fault;
  }
  if (forbidden.Forbid(row.alias)) return "alias " + Quoted(row.alias) + " is forbidden";
  if (forbidden.Forbid(row.localPart)) {
    return "local part " + Quoted(row.localPart) + " is forbidden";
  }
  return std::nullopt;
}

AuditTally AuditAliasRows(PgsqlConnection& connection, const ForbiddenWords& forbidden,
                          AuditListener& listener) {
  AuditTally tally;
  tally.forbiddenList.lines = forbidden.lines;
  ForEachAliasRow(connection, [&](const AliasRow& row) {
    ++tally.aliasDatabase.lines;
    if (row.outgoing) ++tally.userList.lines;
    if (const std::optional<std::string> fault = RowFault(row, forbidden)) {
      ++tally.aliasDatabase.faultyLines;
      if (row.outgoing) ++tally.userList.faultyLines;
      ++tally.problems;
      listener.Problem(connection.Name(), std::stoul(std::string(row.id)), *fault);
      return;
    }
    listener.Alias(row.alias, row.localPart);
    if (row.outgoing) listener.OutgoingAlias(row.localPart, row.alias);
  });
  return tally;
}

}  // namespace quorax
