#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/process/system_log.h"
#include "tools/aliases/postfix_export.h"

namespace quorax {

// quorax-aliases on a configuration whose line 5 is a database URI: the commands run on the
// database (see RunDatabaseCommand); the exit code. Nothing when the configuration names alias
// files or cannot be read, which the files' commands report.
std::optional<int> RunDatabaseTool(const std::vector<std::string>& arguments, std::ostream& out,
                                   std::ostream& errors, SystemLog& log);

// The commands on a database store, `words` being the command and what follows it:
//   init                                 creates the schema or brings it to this version
//   check                                the connection, the schema's version, every row the
//                                        door's rules or the forbidden list refuse, a summary
//   find ALIAS, list [LOCAL-PART]        as on the alias files
//   export postfix DIR [--postmap]       the tables of the sound rows, as from the files
//   import ALIAS-DATABASE USER-LIST      the sound lines of two alias files into an empty
//                                        database, in one transaction, with a summary
//   remove, rename, forbid               as on the alias files (pgsql_changes.h), recorded on
//                                        `log`
// A build without libpq says so. Returns the exit code (see tool_exit_codes.h).
int RunDatabaseCommand(const ToolConfiguration& configuration,
                       const std::vector<std::string>& words, ToolOutput output, SystemLog& log);

}  // namespace quorax
