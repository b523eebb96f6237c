#pragma once

#include <string>
#include <vector>

#include "session/session.h"

namespace quorax {

// The full title screen: the door's name in block letters in one raised white box and what
// the door does in a second, then the pause for Enter; the screen is cleared afterwards.
void ShowTitleScreen(Door& door);

// The five-row banner at the top of a cleared screen that opens every dialogue.
void ShowTitleBanner(Door& door);

// The three rows of the title's block letters: 69 columns of code-page-437 bytes.
std::vector<std::string> TitleLetterRows();

}  // namespace quorax
