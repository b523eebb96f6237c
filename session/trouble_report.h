#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace quorax {

// The text with "node N: " before it once the node is known (from the drop file or the local
// set-up).
std::string WithNode(const Door& door, std::string_view text);

// Records a start-up error, a fault or a missing driver in the system log, with the node, and
// keeps the same line in TroubleLines for the sysop's own terminal.
void ReportTrouble(Door& door, std::string_view text);

}  // namespace quorax
