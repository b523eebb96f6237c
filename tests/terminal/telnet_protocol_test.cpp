#include "terminal/telnet_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/terminal/telnet_bytes.h"

namespace quorax {
namespace {

using namespace testing::telnet;

std::string Bytes(std::initializer_list<char> bytes) {
  return std::string(bytes);
}

// One stream as it arrives, read by read, and the caller's data it carries.
struct StreamCase {
  const char* name;
  std::vector<std::string> reads;
  std::string data;
};

void PrintTo(const StreamCase& c, std::ostream* out) {
  *out << c.name;
}

class TelnetStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(TelnetStreams, LeaveTheCallersData) {
  TelnetProtocol telnet;
  std::string received = "kept";
  for (const std::string& read : GetParam().reads) {
    const std::size_t from = received.size();
    received += read;
    telnet.Decode(received, from);
  }
  EXPECT_EQ(received, "kept" + GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, TelnetStreams,
    ::testing::Values(
        StreamCase{"PlainText", {"hello", " there"}, "hello there"},
        StreamCase{"Negotiations",
                   {Bytes({'a', kIac, kWill, kEcho, kIac, kDo, kWindowSize, 'b', kIac, kWont, kEcho,
                           kIac, kDont, kTerminalType, 'c'})},
                   "abc"},
        StreamCase{
            "TwoByteCommands", {Bytes({'a', kIac, kNop, 'b', kIac, kAreYouThere, 'c'})}, "abc"},
        StreamCase{"DoubledIacIsOneByte", {Bytes({'a', kIac, kIac, 'b'})}, Bytes({'a', kIac, 'b'})},
        StreamCase{"LoneIacAtTheEndOfARead",
                   {Bytes({'a', kIac}), Bytes({kIac, 'b', kIac}), Bytes({kWill, kEcho, 'c'})},
                   Bytes({'a', kIac, 'b', 'c'})},
        StreamCase{"NegotiationSplitEverywhere",
                   {"a", Bytes({kIac}), Bytes({kDo}), Bytes({kEcho}), "b"},
                   "ab"},
        StreamCase{"Subnegotiation",
                   {Bytes({'a', kIac, kSb, kTerminalType, 0, 'A', 'N', 'S', 'I', kIac, kSe, 'b'})},
                   "ab"},
        StreamCase{"SubnegotiationWithDoubledIacInside",
                   {Bytes({kIac, kSb, kWindowSize, 0, 80, kIac, kIac, kIac, kSe, 'x'})},
                   "x"},
        StreamCase{
            "SubnegotiationSplitOverReads",
            {Bytes({'a', kIac, kSb, kWindowSize, 0}), Bytes({80, 0, kIac}), Bytes({kSe, 'b'})},
            "ab"},
        StreamCase{"SubnegotiationWithoutItsEnd",
                   {Bytes({kIac, kSb, kTerminalType, 'X', kIac, kWill, kEcho, 'a'})},
                   "a"},
        StreamCase{"CarriageReturnNul", {Bytes({'a', '\r', 0, 'b'})}, "a\rb"},
        StreamCase{"CarriageReturnLineFeed", {"a\r\nb"}, "a\rb"},
        StreamCase{
            "CarriageReturnAndItsPairInTwoReads", {"a\r", Bytes({0, 'b', '\r'}), "\n"}, "a\rb\r"},
        StreamCase{"BareCarriageReturns", {"a\r\rb\r"}, "a\r\rb\r"},
        StreamCase{"LineFeedAloneStays", {"a\nb"}, "a\nb"},
        StreamCase{"CursorPositionReport", {"\x1B[24;80R"}, "\x1B[24;80R"},
        StreamCase{"CodePage437", {"\xB3\xC4\xDA"}, "\xB3\xC4\xDA"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TelnetProtocol, EncodeDoublesEveryIac) {
  std::string encoded;
  EXPECT_EQ(TelnetProtocol::Encode(Bytes({'a', kIac, 'b', kIac, kIac}), encoded),
            Bytes({'a', kIac, kIac, 'b', kIac, kIac, kIac, kIac}));
}

TEST(TelnetProtocol, EncodeLeavesTextWithoutIacAsItIs) {
  const std::string text = "\x1B[1;33m\xB3 box\r\n";
  std::string encoded;
  const std::string_view sent = TelnetProtocol::Encode(text, encoded);
  EXPECT_EQ(sent, text);
  EXPECT_EQ(sent.data(), text.data());
}

TEST(TelnetProtocol, EncodedTextDecodesToItself) {
  std::string text;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\r') text.push_back(static_cast<char>(byte));
  }
  std::string encoded;
  std::string received(TelnetProtocol::Encode(text, encoded));
  TelnetProtocol().Decode(received, 0);
  EXPECT_EQ(received, text);
}

}  // namespace
}  // namespace quorax
