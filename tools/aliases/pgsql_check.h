#pragma once

#include <ostream>

#include "tools/aliases/alias_audit.h"

namespace quorax {

// check on a database store: the connection (with the server's version), a password in
// line 5, an address suffix that is not "@" and a domain, the schema's version, then one "URI row
// ID: problem" line for each row the door's rules or the forbidden list refuse (RowFault), then a
// summary. Exit 0 when all is well, 1 when there are problems; a failed connection or an unreadable
// forbidden list throws.
int RunDatabaseCheck(const ToolConfiguration& configuration, std::ostream& out);

}  // namespace quorax
