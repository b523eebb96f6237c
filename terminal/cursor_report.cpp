#include "terminal/cursor_report.h"

#include <string>

namespace quorax {

namespace {

// Reports name rows and columns of a real screen; more digits than this are no report.
constexpr std::size_t kMostDigits = 4;

// The number of at most kMostDigits digits at `at`, moving `at` past it.
std::optional<int> TakeNumber(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  int number = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < kMostDigits) {
    number = number * 10 + (text[at] - '0');
    ++at;
  }
  if (at == start) return std::nullopt;
  return number;
}

std::optional<CursorPosition> ReportAt(std::string_view text, std::size_t at) {
  const std::optional<int> row = TakeNumber(text, at);
  if (!row || at >= text.size() || text[at++] != ';') return std::nullopt;
  const std::optional<int> col = TakeNumber(text, at);
  if (!col || at >= text.size() || text[at] != 'R') return std::nullopt;
  return CursorPosition{*row, *col};
}

}  // namespace

std::optional<CursorPosition> FindCursorReport(std::string_view received) {
  for (std::size_t at = received.find("\x1b["); at != std::string_view::npos;
       at = received.find("\x1b[", at + 1)) {
    if (const std::optional<CursorPosition> position = ReportAt(received, at + 2)) return position;
  }
  return std::nullopt;
}

std::string CursorTo(CursorPosition position) {
  return "\x1b[" + std::to_string(position.row) + ";" + std::to_string(position.col) + "H";
}

}  // namespace quorax
