#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "tools/aliases/alias_audit.h"

namespace quorax {

// Prints "LOCAL-PART: outgoing ALIAS; incoming ALIAS, ..." for every caller, or for the one
// local part, in the order the alias database names them.
int RunList(const ToolConfiguration& configuration, std::optional<std::string_view> localPart,
            std::ostream& out);

}  // namespace quorax
