#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorax::fuzz {

// A fuzz input read as a stream that arrives in pieces: the first byte chooses the length of
// each piece (1 to 8 bytes), the rest is the stream.
struct PieceInput {
  std::size_t pieceLength;
  std::string_view stream;
};

// Nothing for an empty input, which has no first byte.
inline std::optional<PieceInput> ReadPieceInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return std::nullopt;
  return PieceInput{static_cast<std::size_t>(data[0] % 8 + 1),
                    std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

}  // namespace quorax::fuzz
