#pragma once

#include <string_view>

#include "session/session.h"

namespace quorax {

// The door's identity, shown on the status line and in the farewell.
inline constexpr std::string_view kDoorTitle = "Quorax";
inline constexpr std::string_view kDoorVersion = " 1.01\xE1";  // ends with the cp437 "ß"

// The door's main routine, from start-up to the return to the BBS: the framework opened, the
// settings read, the title screen, then dialogue passes until the caller quits. Ends the
// program through CloseDoor (DoorEnded).
[[noreturn]] void RunDoor(Door& door);

}  // namespace quorax
