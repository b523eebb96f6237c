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

#include "fuzz/piece_input.h"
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
  const std::optional<quorax::fuzz::PieceInput> input = quorax::fuzz::ReadPieceInput(data, size);
  if (!input) return 0;
  const auto [pieceLength, stream] = *input;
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
