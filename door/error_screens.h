#pragma once

#include <string_view>

#include "platform/view/local_console.h"

namespace quorax {

// The local error screen of start-up and exit: the text window cleared, a bell, "ERROR!" in
// large blinking bright white letters on red at row 8, column 20, and the message at row 20,
// column 20.
void ShowErrorBanner(LocalConsole& console, std::string_view message);

}  // namespace quorax
