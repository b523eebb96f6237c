#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorax {

// A place on the terminal's screen, row and column counted from 1.
struct CursorPosition {
  int row = 1;
  int col = 1;
};

// What a terminal's answer is read up to: room for a whole cursor-position report behind what
// the caller typed meanwhile.
inline constexpr std::size_t kMostAnswerBytes = 64;

// The position in the first complete cursor-position report (ECMA-48 CPR: ESC "[" row ";"
// column "R") found in what a terminal sent; nothing when none is complete.
std::optional<CursorPosition> FindCursorReport(std::string_view received);

// The sequence that puts the terminal's cursor at `position` (ECMA-48 CUP).
std::string CursorTo(CursorPosition position);

}  // namespace quorax
