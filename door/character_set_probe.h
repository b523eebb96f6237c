#pragma once

#include <optional>

#include "session/session.h"
#include "terminal/cursor_report.h"

namespace quorax {

// Chooses the caller's character set once terminal detection is over: the command line's word
// UTF8 or CP437 when it holds one; else, for a terminal that reported its cursor at
// `answeredAt`, what the UTF-8 probe finds. Every other caller stays CP437.
void ChooseCharacterSet(Door& door, std::optional<CursorPosition> answeredAt);

}  // namespace quorax
