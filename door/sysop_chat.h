#pragma once

#include "session/session.h"

namespace quorax {

// F10: the sysop and the caller type lines to each other on a cleared screen until the sysop
// presses ESC. The minutes of the chat are given back to the caller; afterwards both screens,
// the cursor and the pending input come back.
void SysopChat(Door& door);

}  // namespace quorax
