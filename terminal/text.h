#pragma once

#include <string>
#include <string_view>

namespace quorax {

// Helpers for the door's text: code-page-437 bytes, whose letter case changes touch only the
// ASCII letters.

// The text without blanks (space characters) at either end.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// ASCII-only case changes; code-page-437 letters stay as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

}  // namespace quorax
