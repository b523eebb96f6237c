#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/aliases/alias_audit.h"

namespace quorax {

// The tool's two streams.
struct ToolOutput {
  std::ostream& out;
  std::ostream& errors;
};

// The export's options after DIR: --postmap, and --type TYPE, the database type postmap builds
// (Postfix's default_database_type when none is given).
struct ExportOptions {
  bool postmap = false;
  std::string type;  // empty: Postfix's default
};

// The options the words make; nothing when a word is none of them, or one is given twice.
std::optional<ExportOptions> ParseExportOptions(const std::vector<std::string>& words);

// Writes DIR/virtual and DIR/sender_canonical, Postfix lookup tables of the sound lines of
// the alias database and the user list; the lines check reports are left out and counted on
// `errors`. Prints what it wrote on `out`, and with the postmap option has postmap(1) build
// both tables' databases.
int RunPostfixExport(const ToolConfiguration& configuration, const std::string& directory,
                     const ExportOptions& options, ToolOutput output);

// What the export reads its entries from: it hands each sound alias and outgoing alias to the
// listener and returns the tally of what it read.
using ExportSource = std::function<AuditTally(AuditListener&)>;

// The same export, of the entries `source` gives (a database store's rows).
int RunPostfixExportOf(const ToolConfiguration& configuration, const std::string& directory,
                       const ExportOptions& options, ToolOutput output, const ExportSource& source);

}  // namespace quorax
