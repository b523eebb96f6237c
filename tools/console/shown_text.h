#pragma once

#include <string>
#include <string_view>

namespace quorax {

// Text a door sent (a caller's name, a refusal) as the PC showed it: every code-page-437 byte
// as its glyph in UTF-8, so that no byte of it reaches the sysop's terminal as a control.
std::string ShownText(std::string_view text);

}  // namespace quorax
