#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorax {

// The sysop's tool for the alias files: quorax-aliases CONFIG COMMAND [ARGS], where CONFIG is
// the door's configuration file, whose lines 5 to 8 name the alias files and the address
// suffix. The commands:
//   check                 every problem of the files, then a summary
//   find ALIAS            who holds the alias, and whether as the outgoing one
//   list [LOCAL-PART]     every caller (or one) with the outgoing and incoming aliases
//   export postfix DIR    DIR/virtual and DIR/sender_canonical for Postfix
// Every command reads the files under the alias database's lock, shared, so that it never
// sees half of an alias creation. Returns the exit code (see tool_exit_codes.h).
int RunAliasTool(const std::vector<std::string>& arguments, std::ostream& out,
                 std::ostream& errors);

}  // namespace quorax
