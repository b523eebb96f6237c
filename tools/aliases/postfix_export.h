#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "tools/aliases/alias_audit.h"

namespace quorax {

// The tool's two streams.
struct ToolOutput {
  std::ostream& out;
  std::ostream& errors;
};

// Writes DIR/virtual and DIR/sender_canonical, Postfix lookup tables of the sound lines of
// the alias database and the user list; the lines check reports are left out and counted on
// `errors`. Prints what it wrote on `out`, and with `loadWithPostmap` has postmap(1) build
// both tables' databases.
int RunPostfixExport(const ToolConfiguration& configuration, const std::string& directory,
                     bool loadWithPostmap, ToolOutput output);

// What the export reads its entries from: it hands each sound alias and outgoing alias to the
// listener and returns the tally of what it read.
using ExportSource = std::function<AuditTally(AuditListener&)>;

// The same export, of the entries `source` gives (a database store's rows).
int RunPostfixExportOf(const ToolConfiguration& configuration, const std::string& directory,
                       bool loadWithPostmap, ToolOutput output, const ExportSource& source);

}  // namespace quorax
