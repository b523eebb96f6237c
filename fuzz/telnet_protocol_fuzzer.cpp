// Feeds arbitrary bytes to the telnet protocol parser: no crash, never more data out than
// bytes in, the same data whatever pieces the bytes arrive in, and sent text that reads back
// as itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/piece_input.h"
#include "terminal/telnet_protocol.h"

namespace {

std::string DecodeInPieces(std::string_view stream, std::size_t pieceLength) {
  quorax::TelnetProtocol telnet;
  std::string received;
  for (std::size_t at = 0; at < stream.size(); at += pieceLength) {
    const std::size_t from = received.size();
    received += stream.substr(at, pieceLength);
    telnet.Decode(received, from);
  }
  return received;
}

// Sent text without CR, which the receiving side pairs with the byte after it.
void CheckEncodedTextReadsBack(std::string_view stream) {
  std::string text(stream);
  std::erase(text, '\r');
  std::string encoded;
  std::string received(quorax::TelnetProtocol::Encode(text, encoded));
  quorax::TelnetProtocol().Decode(received, 0);
  if (received != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::optional<quorax::fuzz::PieceInput> input = quorax::fuzz::ReadPieceInput(data, size);
  if (!input) return 0;
  const auto [pieceLength, stream] = *input;
  const std::string whole = DecodeInPieces(stream, stream.size() + 1);
  if (whole.size() > stream.size()) std::abort();
  if (DecodeInPieces(stream, pieceLength) != whole) std::abort();
  CheckEncodedTextReadsBack(stream);
  return 0;
}
