#pragma once

#include "tools/aliases/change_commands.h"

namespace quorax {

// remove, rename and forbid on a database store, as on the alias files (change_commands.h):
// each shows the rows it changes, as "URI row ID: ALIAS LOCAL-PART (KIND)", and a remove or
// rename is one transaction on the row, locked while it is checked. The unique indexes decide
// against a node that takes the new name meanwhile. The forbidden list stays the file of line 7.
// The exit code; a connection or statement that fails throws its Failure.
int RunDatabaseChange(const ToolConfiguration& configuration, const ChangeRequest& request,
                      ChangeContext& context);

}  // namespace quorax
