#pragma once

#include "session/session.h"

namespace quorax {

// The way every dialogue and the fault path leave the door.
[[noreturn]] void Quit(Door& door);

}  // namespace quorax
