#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/screen_buffer.h"

namespace quorax::testing {

// The 25 rows of a screen as text, trailing blanks removed.
std::vector<std::string> ScreenRows(const ScreenBuffer& screen);

// The screen a caller's ANSI terminal shows after receiving `bytes` on a blank 80x25 screen.
ScreenBuffer RenderCallerScreen(std::string_view bytes);

// The byte ESC, for building expected streams.
inline constexpr char kEsc = '\x1b';

}  // namespace quorax::testing
