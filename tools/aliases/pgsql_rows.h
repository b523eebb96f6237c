#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "alias/pgsql_connection.h"
#include "tools/aliases/alias_audit.h"

namespace quorax {

// One row of quorax_aliases as the tool reads it.
struct AliasRow {
  std::string_view id;
  std::string_view alias;
  std::string_view localPart;
  bool outgoing;
};

// The forbidden list's names, upper-cased, and its number of lines; a list that cannot be
// read throws a FileFailure naming it.
struct ForbiddenWords {
  std::unordered_set<std::string> names;
  std::size_t lines = 0;

  bool Forbid(std::string_view text) const;
};
ForbiddenWords ReadForbiddenWords(const std::string& path);

// Why the door or a mail server could not go by the row, if it could not: the alias breaks
// the alias rule, the local part cannot stand in an address (printable ASCII only), or either
// is forbidden (a reserved name such as postmaster, or a word forbidden after it was taken).
std::optional<std::string> RowFault(const AliasRow& row, const ForbiddenWords& forbidden);

// Calls `use` with each row in the order the rows were made (imported rows in their files'
// order).
template <typename Use>
void ForEachAliasRow(PgsqlConnection& connection, Use&& use) {
  connection.ForEachRow(
      "SELECT id, alias, local_part, kind = 'outgoing' FROM quorax_aliases ORDER BY id", {},
      [&](const PgsqlResult& result) {
        use(AliasRow{result.Text(0, 0), result.Text(0, 1), result.Text(0, 2),
                     result.Text(0, 3) == "t"});
      });
}

// Reads every row, reporting each fault to the listener's Problem (as row ID of the store) and
// every sound row to its Alias, and OutgoingAlias for a sound outgoing one; the tally counts
// the rows as the alias database's lines and the outgoing rows as the user list's.
AuditTally AuditAliasRows(PgsqlConnection& connection, const ForbiddenWords& forbidden,
                          AuditListener& listener);

}  // namespace quorax
