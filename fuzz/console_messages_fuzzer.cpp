// Feeds arbitrary bytes to the reader of a console's messages, as a console that sends garbage
// would: no crash, no payload above the largest, the same messages whatever pieces the bytes
// arrive in, and every payload's decoders safe on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz/piece_input.h"
#include "terminal/console_messages.h"

namespace {

std::vector<quorax::ConsoleMessage> ReadInPieces(std::string_view stream, std::size_t pieceLength) {
  quorax::ConsoleMessageReader reader;
  std::vector<quorax::ConsoleMessage> messages;
  for (std::size_t at = 0; at < stream.size(); at += pieceLength) {
    reader.Feed(stream.substr(at, pieceLength));
    while (std::optional<quorax::ConsoleMessage> message = reader.Next()) {
      messages.push_back(*message);
    }
  }
  return messages;
}

void DecodeEveryWay(const quorax::ConsoleMessage& message) {
  if (message.payload.size() > quorax::kLargestConsolePayload) std::abort();
  if (const auto request = quorax::DecodeAttachRequest(message.payload)) {
    if (quorax::DecodeAttachRequest(quorax::EncodeAttachRequest(*request)) != request) {
      std::abort();
    }
  }
  quorax::DecodeWindowSize(message.payload);
  quorax::DecodeCallSummary(message.payload);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::optional<quorax::fuzz::PieceInput> input = quorax::fuzz::ReadPieceInput(data, size);
  if (!input) return 0;
  const auto [pieceLength, stream] = *input;
  const std::vector<quorax::ConsoleMessage> whole = ReadInPieces(stream, stream.size() + 1);
  if (ReadInPieces(stream, pieceLength) != whole) std::abort();
  for (const quorax::ConsoleMessage& message : whole) DecodeEveryWay(message);
  return 0;
}
