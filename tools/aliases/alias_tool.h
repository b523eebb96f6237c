#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "alias/alias_change.h"
#include "platform/process/system_log.h"

namespace quorax {

// The sysop's tool for the alias files: quorax-aliases CONFIG COMMAND [ARGS], where CONFIG is
// the door's configuration file, whose lines 5 to 8 name the alias files and the address
// suffix. The commands:
//   check                 every problem of the files, then a summary
//   find ALIAS            who holds the alias, and whether as the outgoing one
//   list [LOCAL-PART]     every caller (or one) with the outgoing and incoming aliases
//   export postfix DIR    DIR/virtual and DIR/sender_canonical for Postfix
//   remove, rename, forbid  changes of the files (see change_commands.h)
// Every reading command reads the files under the alias database's lock, shared, so that it
// never sees half of an alias creation; a change takes it exclusive, as a creation does, and
// is recorded in `log`. `watch` is told the steps of a change. Returns the exit code (see
// tool_exit_codes.h).
int RunAliasTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
                 SystemLog& log = DiscardingSystemLog(), const ChangeStepWatch& watch = {});

}  // namespace quorax
