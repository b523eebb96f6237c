#pragma once

#include <string>

#include "tools/aliases/postfix_export.h"

namespace quorax {

// import on a database store: the sound lines of the alias database and the user list at the
// two paths (the lines check would report are left out and counted, as the export leaves them
// out) become the store's rows, an alias the user list names as its local part's outgoing one
// an outgoing row, in one transaction, into a database whose schema is current and that holds
// no alias yet: a database that holds one is refused and left as it is. Prints a summary.
int RunDatabaseImport(const ToolConfiguration& configuration, const std::string& aliasDatabase,
                      const std::string& userList, ToolOutput output);

}  // namespace quorax
