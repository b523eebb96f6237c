#pragma once

#include <string>
#include <string_view>

namespace quorax {

// Text from the alias files as it may be shown on a terminal: every byte outside printable
// ASCII, and the backslash, written as \xNN, so that no line of a file can send the terminal
// a control sequence.
std::string Printable(std::string_view text);

// The text in double quotes, shown as Printable shows it (a double quote as \x22), and cut
// after 40 bytes with "..." so that a runaway line does not fill the screen.
std::string Quoted(std::string_view text);

}  // namespace quorax
