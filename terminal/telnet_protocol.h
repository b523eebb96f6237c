#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorax {

// The telnet protocol (RFC 854) around the caller's bytes on a telnet connection. Received
// commands and option negotiations (WILL, WONT, DO, DONT, SB ... SE) are taken out, IAC IAC
// is one 0xFF byte and CR NUL and CR LF are one CR; sent 0xFF bytes are doubled. It answers
// no negotiation: the BBS has made them before the door starts. The parser keeps its state
// between reads, so a command may arrive in pieces.
class TelnetProtocol {
 public:
  // Takes the protocol out of `bytes` from `from` on, in place: the caller's data is left,
  // never longer than what arrived.
  void Decode(std::string& bytes, std::size_t from);

  // The text as it is sent on the connection: every 0xFF doubled. Returns `text` itself when
  // it holds none, else a view of `encoded`, which it fills.
  static std::string_view Encode(std::string_view text, std::string& encoded);

  enum class State : uint8_t {
    kData,
    kAfterCarriageReturn,
    kCommand,
    kOption,
    kSubnegotiation,
    kSubnegotiationCommand,
  };
  enum class Action : uint8_t { kDrop, kKeep };

 private:
  State state_ = State::kData;
};

}  // namespace quorax
