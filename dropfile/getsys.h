#pragma once

#include <cstdint>
#include <string>

#include "door/session.h"

namespace quorax {

// Returns when the drop file exists and opens for reading. Otherwise shows "Error reading
// System File!!" on the local screen, waits 4 seconds (a local key ends the wait) and throws
// Failure 53 with the reader's location code.
void RequireDropFile(Door& door, const std::string& path, int16_t location);

}  // namespace quorax
