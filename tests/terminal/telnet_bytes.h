#pragma once

// The telnet bytes of RFC 854 by name, for readable test streams.

namespace quorax::testing::telnet {

inline constexpr char kIac = '\xFF';
inline constexpr char kDont = '\xFE';
inline constexpr char kDo = '\xFD';
inline constexpr char kWont = '\xFC';
inline constexpr char kWill = '\xFB';
inline constexpr char kSb = '\xFA';
inline constexpr char kAreYouThere = '\xF6';
inline constexpr char kNop = '\xF1';
inline constexpr char kSe = '\xF0';

// Options
inline constexpr char kEcho = 1;
inline constexpr char kTerminalType = 24;
inline constexpr char kWindowSize = 31;

}  // namespace quorax::testing::telnet
