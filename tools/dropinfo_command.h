#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "session/session.h"

namespace quorax {

// The dropinfo command on a session:
//   dropinfo PATH [--com N] [--node N]                       prints every CallerInfo field
//   dropinfo PATH [--com N] [--node N] --rewrite [Field=value ...]
//                                                            reads, sets fields, writes back
// --com and --node stand in for the configuration lines that give a GTUSER.BBS call its port
// and node. A reader or writer failure prints "Failure=<code> Location=<location>" (running
// out of memory is failure 7). The rewrite writes the minutes as the door would at this moment.
// Returns the process exit code: 0 done, 1 the drop file failed, 2 a usage error. A reader
// that ends the program itself (a PCBoard call without a connect speed) throws DoorEnded.
int RunDropInfo(const std::vector<std::string>& arguments, Door& door, std::ostream& out,
                std::ostream& errors);

}  // namespace quorax
