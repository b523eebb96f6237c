#pragma once

#include <string>

namespace quorax {

// The name of the user who runs the program (its real user id), as the system's user list
// gives it; "uid N" for an id the list does not hold.
std::string RealUserName();

}  // namespace quorax
