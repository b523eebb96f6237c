#pragma once

#include <string>
#include <string_view>

#include "terminal/printable.h"

namespace quorax {

// The text in double quotes, shown as PrintableInQuotes shows it, and cut after 40 bytes with
// "..." so that a runaway line does not fill the screen.
std::string Quoted(std::string_view text);

}  // namespace quorax
