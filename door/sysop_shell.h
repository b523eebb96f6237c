#pragma once

#include "session/session.h"

namespace quorax {

// F5: the sysop leaves for an interactive shell on the local terminal while the caller waits,
// then both screens, the cursor and the pending input come back. The caller's bytes wait on
// the line meanwhile and are read when input resumes.
void SysopShell(Door& door);

}  // namespace quorax
