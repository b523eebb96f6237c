#include "terminal/telnet_protocol.h"

#include <array>

#include "terminal/state_table.h"

namespace quorax {

namespace {

using State = TelnetProtocol::State;
using Action = TelnetProtocol::Action;

// The bytes of RFC 854 that this parser tells apart.
constexpr uint8_t kNul = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kSubnegotiationEnd = 240;    // SE
constexpr uint8_t kSubnegotiationBegin = 250;  // SB
constexpr uint8_t kWill = 251;                 // WILL, WONT, DO and DONT follow in order
constexpr uint8_t kDont = 254;
constexpr uint8_t kInterpretAsCommand = 255;  // IAC

using Transition = ByteTransition<State, Action>;

// Rows are tried in order; the first whose state and byte range match applies.
constexpr std::array<Transition, 20> kTransitions{{
    {State::kData, kInterpretAsCommand, kInterpretAsCommand, Action::kDrop, State::kCommand},
    // The CR goes to the door at once, so Enter needs no byte after it.
    {State::kData, kCarriageReturn, kCarriageReturn, Action::kKeep, State::kAfterCarriageReturn},
    {State::kData, 0x00, 0xFF, Action::kKeep, State::kData},
    // CR NUL and CR LF are the two ways a telnet client sends the Enter key's CR.
    {State::kAfterCarriageReturn, kNul, kNul, Action::kDrop, State::kData},
    {State::kAfterCarriageReturn, kLineFeed, kLineFeed, Action::kDrop, State::kData},
    {State::kAfterCarriageReturn, kInterpretAsCommand, kInterpretAsCommand, Action::kDrop,
     State::kCommand},
    {State::kAfterCarriageReturn, kCarriageReturn, kCarriageReturn, Action::kKeep,
     State::kAfterCarriageReturn},
    // A bare CR followed by data: some clients send one, and the byte after it is the caller's.
    {State::kAfterCarriageReturn, 0x00, 0xFF, Action::kKeep, State::kData},
    // IAC IAC is the data byte 0xFF.
    {State::kCommand, kInterpretAsCommand, kInterpretAsCommand, Action::kKeep, State::kData},
    {State::kCommand, kSubnegotiationBegin, kSubnegotiationBegin, Action::kDrop,
     State::kSubnegotiation},
    {State::kCommand, kWill, kDont, Action::kDrop, State::kOption},
    // NOP, Data Mark, Break, Interrupt, Abort Output, Are You There, Erase Character, Erase
    // Line, Go Ahead and unassigned codes: two bytes with nothing for the door.
    {State::kCommand, 0x00, 0xFF, Action::kDrop, State::kData},
    {State::kOption, 0x00, 0xFF, Action::kDrop, State::kData},
    {State::kSubnegotiation, kInterpretAsCommand, kInterpretAsCommand, Action::kDrop,
     State::kSubnegotiationCommand},
    {State::kSubnegotiation, 0x00, 0xFF, Action::kDrop, State::kSubnegotiation},
    // IAC IAC inside is a 0xFF of the subnegotiation's own data.
    {State::kSubnegotiationCommand, kInterpretAsCommand, kInterpretAsCommand, Action::kDrop,
     State::kSubnegotiation},
    {State::kSubnegotiationCommand, kSubnegotiationEnd, kSubnegotiationEnd, Action::kDrop,
     State::kData},
    // Any other command means the sender lost its SE: the subnegotiation is over and the
    // byte is read as the command it is, so the caller's data after it is not swallowed.
    {State::kSubnegotiationCommand, kSubnegotiationBegin, kSubnegotiationBegin, Action::kDrop,
     State::kSubnegotiation},
    {State::kSubnegotiationCommand, kWill, kDont, Action::kDrop, State::kOption},
    {State::kSubnegotiationCommand, 0x00, 0xFF, Action::kDrop, State::kData},
}};

}  // namespace

void TelnetProtocol::Decode(std::string& bytes, std::size_t from) {
  std::size_t kept = from;
  for (std::size_t at = from; at < bytes.size(); ++at) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    const Transition& row = TransitionFor(kTransitions, state_, byte);
    state_ = row.next;
    if (row.action == Action::kKeep) bytes[kept++] = bytes[at];
  }
  bytes.resize(kept);
}

std::string_view TelnetProtocol::Encode(std::string_view text, std::string& encoded) {
  constexpr char kIac = static_cast<char>(kInterpretAsCommand);
  if (text.find(kIac) == std::string_view::npos) return text;
  encoded.clear();
  encoded.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    encoded.push_back(c);
    if (c == kIac) encoded.push_back(kIac);
  }
  return encoded;
}

}  // namespace quorax
