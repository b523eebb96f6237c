#pragma once

#include <string>
#include <string_view>

namespace quorax {

// Text from files, the environment or a caller as it may be shown on a terminal or written to
// a log: every byte outside printable ASCII, and the backslash, written as \xNN, so that no
// such text can send a terminal a control sequence.
std::string Printable(std::string_view text);

// The same, with the double quote also written as \x22, for text shown inside double quotes.
std::string PrintableInQuotes(std::string_view text);

}  // namespace quorax
