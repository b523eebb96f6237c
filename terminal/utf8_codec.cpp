/*
 * Encodes code-page-437 text as UTF-8 and decodes UTF-8 one byte at a time. Take hands a first
 * byte to Start, which sets how many continuation bytes are missing, then collects those until
 * Finish checks the character and looks up its code-page byte. The partial character is kept
 * between calls, so a sequence may arrive in pieces.
 */
#include "terminal/utf8_codec.h"

#include "terminal/cp437.h"

namespace quorax {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

bool IsSurrogate(char32_t character) {
  return character >= 0xD800 && character <= 0xDFFF;
}

}  // namespace

void AppendUtf8(std::string& text, char32_t character) {
  if (character < 0x80) {
    text += static_cast<char>(character);
    return;
  }
  if (character < 0x800) {
    text += static_cast<char>(0xC0 | (character >> 6));
  } else {
    // Every PC glyph lies in the Basic Multilingual Plane: three bytes at most.
    text += static_cast<char>(0xE0 | (character >> 12));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
  }
  text += static_cast<char>(0x80 | (character & 0x3F));
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size() + text.size() / 2);
  for (const char byte : text) {
    const auto code = static_cast<uint8_t>(byte);
    if (code < 0x80) {
      utf8 += byte;
    } else {
      AppendUtf8(utf8, Cp437ToUnicode(code));
    }
  }
  return utf8;
}

std::optional<uint8_t> Utf8Decoder::Take(uint8_t byte) {
  if (missing_ == 0) return Start(byte);
  if (!IsContinuation(byte)) {
    // The broken sequence is dropped, but the byte that broke it is not: 0xC3 then 0x41 yields
    // 0x41.
    missing_ = 0;
    return Start(byte);
  }
  // For 0xC3 0xA9, 0x03 shifted left by six and joined with 0x29 makes U+00E9, which Finish
  // returns as 0x82.
  partial_ = (partial_ << 6) | (byte & 0x3F);
  if (--missing_ > 0) return std::nullopt;
  return Finish();
}

// A lead byte of 0xC2-0xF4 opens a sequence of two to four bytes.
std::optional<uint8_t> Utf8Decoder::Start(uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC2 && byte <= 0xDF) {
    missing_ = 1;
    partial_ = byte & 0x1F;
    smallest_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    missing_ = 2;
    partial_ = byte & 0x0F;
    // The smallest value that needs this length lets Finish refuse overlong forms: 0xE0 0x80 0xAF
    // makes 0x2F, below 0x800.
    smallest_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    missing_ = 3;
    partial_ = byte & 0x07;
    smallest_ = 0x10000;
  }
  return std::nullopt;
}

std::optional<uint8_t> Utf8Decoder::Finish() {
  if (partial_ < smallest_ || partial_ > kLastCodePoint || IsSurrogate(partial_)) {
    return std::nullopt;
  }
  return UnicodeToCp437(partial_).value_or(kNoCp437Byte);
}

}  // namespace quorax
