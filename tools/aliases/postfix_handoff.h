#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/aliases/alias_audit.h"

namespace quorax {

// A table the export wrote and its number of entries.
struct ExportedTable {
  std::string path;
  std::size_t entries;
};

// What the export wrote, for the sysop and the systemd journal: "PATH: N entries" per table,
// then how many lines of the alias files were left out.
void PrintExportSummary(const std::vector<ExportedTable>& tables, const AuditTally& tally,
                        std::ostream& out);

// The database types postmap is asked to build, and the suffix of each one's file.
struct DatabaseType {
  std::string_view name;
  std::string_view suffix;
};

// The type asked for with --type (`asked`), else (empty) Postfix's default_database_type as
// postconf(1) gives it; nothing, said on `errors`, for a type the export does not know or a
// postconf that fails.
std::optional<DatabaseType> ChosenDatabaseType(const std::string& asked, std::ostream& errors);

// Has postmap(1) build each table's database of the given type, so Postfix routes by the new
// tables at once; the tool's exit code. Refused, with nothing run, when the tables' folder
// `directory` or a database file is in a state where postmap could be made to write another
// file (see postmap_safety.h). A postmap that is missing or fails is named on `errors`.
int LoadWithPostmap(const std::string& directory, const std::vector<ExportedTable>& tables,
                    const DatabaseType& type, std::ostream& errors);

}  // namespace quorax
