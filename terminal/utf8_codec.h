#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorax {

// What a UTF-8 caller's typed character becomes when code page 437 has no byte for it: ASCII's
// substitute character, a control the line input ignores, so one keystroke stays one byte.
inline constexpr uint8_t kNoCp437Byte = 0x1A;

// Appends the UTF-8 form of a character of the Basic Multilingual Plane (every PC glyph is one).
void AppendUtf8(std::string& text, char32_t character);

// Code-page-437 text as a UTF-8 terminal shows it: bytes 0x80-0xFF become the UTF-8 form of
// their PC glyph; ASCII and the control bytes (ESC, CR, LF, BS, BEL, DEL) pass unchanged, so
// every escape sequence, made of ASCII only, passes unchanged too.
std::string Cp437ToUtf8(std::string_view text);

// A UTF-8 caller's typing turned into code-page-437 bytes, one byte at a time. A character
// split over two reads is completed by the later one. Each character gives its CP437 byte, or
// kNoCp437Byte where the code page has none; bytes that form no character (a stray
// continuation byte, a lead byte cut short, an overlong form, a surrogate) give nothing, and a
// byte that cuts a character short starts afresh.
class Utf8Decoder {
 public:
  // The CP437 byte that `byte` completes, if any.
  std::optional<uint8_t> Take(uint8_t byte);

 private:
  std::optional<uint8_t> Start(uint8_t byte);
  std::optional<uint8_t> Finish();

  int missing_ = 0;        // continuation bytes still to come
  char32_t partial_ = 0;   // the bits gathered so far
  char32_t smallest_ = 0;  // the least code point the sequence's length may carry
};

}  // namespace quorax
