#pragma once

#include <ostream>
#include <string_view>

#include "tools/aliases/alias_audit.h"

namespace quorax {

// Prints who holds the alias, matched as the door matches it (the word of an alias-database
// line without regard to case): "ALIAS: outgoing alias of LOCAL-PART" or "... incoming ...",
// by the first line that holds it, as the door and a mail server go by that one, and a note
// for each later line; "ALIAS: not in use" when none holds it.
int RunFind(const ToolConfiguration& configuration, std::string_view alias, std::ostream& out);

}  // namespace quorax
