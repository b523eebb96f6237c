#pragma once

#include <cstddef>
#include <ostream>

#include "tools/aliases/alias_audit.h"

namespace quorax {

// Checks, as the user who runs it (the BBS's door user), what the door needs of its
// installation beyond the alias files' lines: a drop-file path of a kind the door reads (its
// %...% tokens named, the unset ones noted), the alias database and the user list present,
// regular, readable and writable, the forbidden list present, regular and readable, locks on
// the alias database that reach every host, the alias database's folder open for a creation's
// journal (a note: creations go on without it), and the current folder open for the logs. Prints
// one "FILE: problem" line per problem and "FILE: note: ..." per note; the number of problems.
std::size_t CheckInstallation(const ToolConfiguration& configuration, std::ostream& out);

}  // namespace quorax
