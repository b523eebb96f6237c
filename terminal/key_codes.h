#pragma once

#include <cstdint>

namespace quorax {

// Scan codes of the extended keys the door reacts to; ReadLocalKey gives them after a 0 byte.
namespace scan_code {
inline constexpr uint8_t kF3 = 0x3D;
inline constexpr uint8_t kF4 = 0x3E;
inline constexpr uint8_t kF5 = 0x3F;
inline constexpr uint8_t kF6 = 0x40;
inline constexpr uint8_t kF7 = 0x41;
inline constexpr uint8_t kF8 = 0x42;
inline constexpr uint8_t kF9 = 0x43;
inline constexpr uint8_t kF10 = 0x44;
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kAltX = 0x2D;
inline constexpr uint8_t kAltN = 0x31;
}  // namespace scan_code

}  // namespace quorax
