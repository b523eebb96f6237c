#pragma once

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

}  // namespace quorax
