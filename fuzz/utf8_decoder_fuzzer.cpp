// Feeds arbitrary bytes to a UTF-8 caller's decoder, in pieces as reads bring them: the code
// page 437 bytes it gives are those of the well-formed sequences the table of well-formed UTF-8
// (Unicode, table 3-7) finds in the stream, one for each, and nothing for any other byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/piece_input.h"
#include "terminal/cp437.h"
#include "terminal/utf8_codec.h"

namespace {

struct ByteRange {
  uint8_t first;
  uint8_t last;
};

// One row of the table: the ranges each byte of a well-formed sequence lies in.
struct WellFormedRow {
  std::size_t length;
  std::array<ByteRange, 4> bytes;
};

constexpr ByteRange kTail{0x80, 0xBF};
constexpr std::array<WellFormedRow, 9> kWellFormed{{
    {1, {{{0x00, 0x7F}}}},
    {2, {{{0xC2, 0xDF}, kTail}}},
    {3, {{{0xE0, 0xE0}, {0xA0, 0xBF}, kTail}}},
    {3, {{{0xE1, 0xEC}, kTail, kTail}}},
    {3, {{{0xED, 0xED}, {0x80, 0x9F}, kTail}}},
    {3, {{{0xEE, 0xEF}, kTail, kTail}}},
    {4, {{{0xF0, 0xF0}, {0x90, 0xBF}, kTail, kTail}}},
    {4, {{{0xF1, 0xF3}, kTail, kTail, kTail}}},
    {4, {{{0xF4, 0xF4}, {0x80, 0x8F}, kTail, kTail}}},
}};

bool RowMatches(const WellFormedRow& row, std::string_view rest) {
  if (rest.size() < row.length) return false;
  for (std::size_t i = 0; i < row.length; ++i) {
    const auto byte = static_cast<uint8_t>(rest[i]);
    if (byte < row.bytes[i].first || byte > row.bytes[i].last) return false;
  }
  return true;
}

// The code point of a well-formed sequence: the lead byte's bits below its length marker, then
// six bits from each byte after it.
char32_t CodePointOf(std::string_view sequence) {
  static constexpr std::array<uint8_t, 5> kLeadBits{0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t point = static_cast<uint8_t>(sequence[0]) & kLeadBits[sequence.size()];
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    point = (point << 6) | (static_cast<uint8_t>(sequence[i]) & 0x3F);
  }
  return point;
}

std::string ReferenceDecoding(std::string_view stream) {
  std::string cp437;
  std::size_t at = 0;
  while (at < stream.size()) {
    std::size_t length = 1;
    for (const WellFormedRow& row : kWellFormed) {
      if (!RowMatches(row, stream.substr(at))) continue;
      length = row.length;
      const char32_t point = CodePointOf(stream.substr(at, length));
      cp437 += static_cast<char>(
          point < 0x80 ? point : quorax::UnicodeToCp437(point).value_or(quorax::kNoCp437Byte));
      break;
    }
    at += length;
  }
  return cp437;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::optional<quorax::fuzz::PieceInput> input = quorax::fuzz::ReadPieceInput(data, size);
  if (!input) return 0;
  const auto [pieceLength, stream] = *input;
  quorax::Utf8Decoder decoder;
  std::string decoded;
  for (std::size_t at = 0; at < stream.size(); at += pieceLength) {
    for (const char byte : stream.substr(at, pieceLength)) {
      if (const std::optional<uint8_t> cp437 = decoder.Take(static_cast<uint8_t>(byte))) {
        decoded += static_cast<char>(*cp437);
      }
    }
  }
  if (decoded != ReferenceDecoding(stream)) std::abort();
  return 0;
}
