#pragma once

#include <ostream>
#include <string>

namespace quorax {

// Lists the doors running with a socket in `folder`: node, caller's name and minutes left,
// one line each in node order. A socket nobody answers (left by a door that was killed) is
// left out; a door too busy to answer within a few seconds is shown without its call.
int ListNodes(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace quorax
