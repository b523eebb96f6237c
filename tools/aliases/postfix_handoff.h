#pragma once

#include <cstddef>
#include <ostream>
#include <string>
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

// Has postmap(1) build each table's database, so Postfix routes by the new tables at once;
// the tool's exit code. A postmap that is missing or fails is named on `errors`.
int LoadWithPostmap(const std::vector<ExportedTable>& tables, std::ostream& errors);

}  // namespace quorax
