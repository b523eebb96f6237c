#include "terminal/utf8_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace quorax {
namespace {

// The C library's own CP437 to UTF-8 conversion of `bytes`; empty when it has none.
std::string IconvCp437ToUtf8(const std::string& bytes) {
  const iconv_t conversion = iconv_open("UTF-8", "CP437");
  if (conversion == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = bytes;
  std::string out(bytes.size() * 4, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t fromLeft = in.size();
  std::size_t toLeft = out.size();
  const std::size_t result = iconv(conversion, &from, &fromLeft, &to, &toLeft);
  iconv_close(conversion);
  if (result == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - toLeft);
  return out;
}

std::string Decoded(Utf8Decoder& decoder, std::string_view bytes) {
  std::string cp437;
  for (const char byte : bytes) {
    if (auto taken = decoder.Take(static_cast<uint8_t>(byte))) cp437 += static_cast<char>(*taken);
  }
  return cp437;
}

std::string Decoded(std::string_view bytes) {
  Utf8Decoder decoder;
  return Decoded(decoder, bytes);
}

TEST(Cp437ToUtf8, TheUpperHalfIsWhatIconvMakesOfCodePage437) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string expected = IconvCp437ToUtf8(one);
    if (expected.empty()) GTEST_SKIP() << "the C library converts no CP437";
    EXPECT_EQ(Cp437ToUtf8(one), expected) << "byte " << byte;
  }
}

TEST(Cp437ToUtf8, AsciiControlsAndEscapeSequencesPassUnchanged) {
  std::string ascii;
  for (int byte = 0; byte < 0x80; ++byte) ascii += static_cast<char>(byte);
  EXPECT_EQ(Cp437ToUtf8(ascii), ascii);
  EXPECT_EQ(Cp437ToUtf8("\x1b[10;12f\x1b[1;33;40m\xc9\xcd\xbb\x1b[0m\r\n\a\b \b"),
            "\x1b[10;12f\x1b[1;33;40m╔═╗\x1b[0m\r\n\a\b \b");
}

TEST(Utf8Decoder, EveryGlyphOfTheUpperHalfComesBackAsItsByte) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Decoded(Cp437ToUtf8(one)), one) << "byte " << byte;
  }
}

TEST(Utf8Decoder, TypedCharactersBecomeOneByteOrNothing) {
  const std::string none(1, static_cast<char>(kNoCp437Byte));
  const struct {
    const char* name;
    std::string typed;
    std::string cp437;
  } cases[] = {
      {"ascii", "JS.x-1", "JS.x-1"},
      {"e acute", "a\xc3\xa9z", "a\x82z"},
      {"box drawing", "\xe2\x95\x90", "\xcd"},
      {"euro sign, no CP437 byte", "a\xe2\x82\xacz", "a" + none + "z"},
      {"four-byte character", "\xf0\x9f\x98\x80!", none + "!"},
      {"lead byte cut short by ascii", "a\xc3z", "az"},
      {"three-byte lead cut short", "a\xe2\x82z", "az"},
      {"lead byte cut short by another character", "\xc3\xc3\xa9", "\x82"},
      {"stray continuation bytes", "a\xa9\x80z", "az"},
      {"overlong slash", "\xc0\xaf/", "/"},
      {"overlong three bytes", "\xe0\x80\xaf/", "/"},
      {"surrogate", "\xed\xa0\x80x", "x"},
      {"beyond the last code point", "\xf4\x90\x80\x80x", "x"},
      {"bytes never in UTF-8", "\xf8\xff\xfex", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.typed), c.cp437) << c.name;
}

TEST(Utf8Decoder, ACharacterSplitOverTwoReadsIsCompletedByTheSecond) {
  Utf8Decoder decoder;
  EXPECT_EQ(Decoded(decoder, "ab\xe2"), "ab");
  EXPECT_EQ(Decoded(decoder, "\x95"), "");
  EXPECT_EQ(Decoded(decoder,
                    "\x90"
                    "c"),
            "\xcd"
            "c");
}

}  // namespace
}  // namespace quorax
