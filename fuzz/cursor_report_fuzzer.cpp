// Feeds arbitrary bytes to the cursor-position report scanner, as a terminal's answer arrives in
// pieces: after every piece, the report found in what has arrived so far is the one a regular
// expression finds first, with the same row and column, and once found it stays found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "terminal/cursor_report.h"

namespace {

// ESC "[" row ";" column "R", each number of one to four digits.
const std::regex& CursorReportPattern() {
  static const std::regex pattern("\x1b\\[([0-9]{1,4});([0-9]{1,4})R");
  return pattern;
}

std::optional<quorax::CursorPosition> ReferenceReport(const std::string& received) {
  std::smatch match;
  if (!std::regex_search(received, match, CursorReportPattern())) return std::nullopt;
  return quorax::CursorPosition{std::stoi(match[1].str()), std::stoi(match[2].str())};
}

bool SamePosition(const std::optional<quorax::CursorPosition>& a,
                  const std::optional<quorax::CursorPosition>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->row == b->row && a->col == b->col);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pieceLength = data[0] % 8 + 1;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string received;
  std::optional<quorax::CursorPosition> foundEarlier;
  for (std::size_t at = 0; at < stream.size(); at += pieceLength) {
    received += stream.substr(at, pieceLength);
    const std::optional<quorax::CursorPosition> found = quorax::FindCursorReport(received);
    if (!SamePosition(found, ReferenceReport(received))) std::abort();
    if (foundEarlier && !SamePosition(found, foundEarlier)) std::abort();
    foundEarlier = found;
  }
  return 0;
}
