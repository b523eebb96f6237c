#pragma once

#include <ostream>

#include "tools/aliases/alias_audit.h"

namespace quorax {

// Prints every problem of the alias files as "FILE:LINE: problem", then a summary line.
int RunCheck(const ToolConfiguration& configuration, std::ostream& out);

}  // namespace quorax
