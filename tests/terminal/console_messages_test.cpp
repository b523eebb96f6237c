/*
 * Checks the framing of console messages and the encoding of the payloads they carry. A frame is
 * one kind byte, a two-byte length with the high byte first, and the payload. Bytes go into a
 * ConsoleMessageReader through Feed, and Next hands back whole messages until it has none; an
 * empty answer can mean either unfinished or broken input, and Broken tells the two apart. The
 * payload tests round-trip structs through their encode and decode functions and check that
 * malformed payloads decode to nothing.
 */
#include "terminal/console_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorax {
namespace {

// Next has to be called until it comes back empty, because one Feed may complete several messages.
std::vector<ConsoleMessage> ReadAll(ConsoleMessageReader& reader) {
  std::vector<ConsoleMessage> messages;
  while (std::optional<ConsoleMessage> message = reader.Next()) messages.push_back(*message);
  return messages;
}

TEST(ConsoleMessages, AFrameIsItsKindItsLengthAndItsPayload) {
  // The literal is split because a hex escape takes in every hex digit after it, and "\x02ab"
  // would be read as one escape. The explicit length 5 keeps the string from ending at the NUL in
  // the length field.
  EXPECT_EQ(FrameConsoleMessage(ConsoleMessageKind::kKeys, "ab"), std::string("K\x00\x02"
                                                                              "ab",
                                                                              5));
  EXPECT_EQ(FrameConsoleMessage(ConsoleMessageKind::kQuery), std::string("Q\x00\x00", 3));
}

TEST(ConsoleMessages, MessagesComeOutWhateverPiecesTheStreamArrivesIn) {
  // The middle frame has no payload, so it is complete as soon as its header is. The last one
  // needs both length bytes: 300 is 0x01 0x2C.
  const std::string stream = FrameConsoleMessage(ConsoleMessageKind::kView, "hello") +
                             FrameConsoleMessage(ConsoleMessageKind::kEnded) +
                             FrameConsoleMessage(ConsoleMessageKind::kKeys, std::string(300, 'x'));
  ConsoleMessageReader reader;
  std::vector<ConsoleMessage> messages;
  // One byte at a time puts a break at every possible place, inside headers as well as payloads.
  for (char byte : stream) {
    reader.Feed(std::string_view(&byte, 1));
    for (const ConsoleMessage& message : ReadAll(reader)) messages.push_back(message);
  }
  const std::vector<ConsoleMessage> expected{{ConsoleMessageKind::kView, "hello"},
                                             {ConsoleMessageKind::kEnded, ""},
                                             {ConsoleMessageKind::kKeys, std::string(300, 'x')}};
  EXPECT_EQ(messages, expected);
  EXPECT_FALSE(reader.Broken());
}

// The sender shortens the payload and writes the shortened length, so the reader still accepts the
// frame. A length field saying 5000 would be refused as too large.
TEST(ConsoleMessages, ALongPayloadIsCutAtTheLargest) {
  ConsoleMessageReader reader;
  reader.Feed(FrameConsoleMessage(ConsoleMessageKind::kView, std::string(5000, 'v')));
  const std::optional<ConsoleMessage> message = reader.Next();
  // An assertion that ends the test, since the next line dereferences the optional.
  ASSERT_TRUE(message);
  EXPECT_EQ(message->payload.size(), kLargestConsolePayload);
}

struct BrokenStreamCase {
  const char* name;
  // A std::string and not a C string, because the cases contain NUL bytes.
  std::string bytes;
};

void PrintTo(const BrokenStreamCase& c, std::ostream* out) {
  *out << c.name;
}

class BrokenStreamTest : public ::testing::TestWithParam<BrokenStreamCase> {};

// Once a header is bad there is no way to find where the next frame starts, so the state is
// permanent: even the well-formed query fed afterwards must not come out.
TEST_P(BrokenStreamTest, BreaksTheStreamForGood) {
  ConsoleMessageReader reader;
  reader.Feed(GetParam().bytes);
  EXPECT_FALSE(reader.Next());
  EXPECT_TRUE(reader.Broken());
  reader.Feed(FrameConsoleMessage(ConsoleMessageKind::kQuery));
  EXPECT_FALSE(reader.Next());
}

// Each case fails on its header alone, without waiting for a payload. The lengths are read high
// byte first: 0x10 0x01 is 4097, just above the limit, and 0xFF 0xFF is 65535.
INSTANTIATE_TEST_SUITE_P(
    Garbage, BrokenStreamTest,
    ::testing::Values(BrokenStreamCase{"UnknownKind", "GET / HTTP/1.0\r\n"},
                      BrokenStreamCase{"KindZero", std::string(3, '\0')},
                      BrokenStreamCase{"PayloadAboveTheLargest", std::string("K\x10\x01", 3)},
                      BrokenStreamCase{"LengthAllOnes", std::string("V\xff\xff", 3)}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ConsoleMessages, AnAttachRequestCarriesTheWindowAndTheTerminalType) {
  const AttachRequest request{{25, 80}, "tmux-256color"};
  EXPECT_EQ(DecodeAttachRequest(EncodeAttachRequest(request)), request);
  EXPECT_EQ(DecodeWindowSize(EncodeWindowSize({50, 132})), (WindowSize{50, 132}));
  // Three bytes do not make a window size, and the decoder answers with an empty optional.
  EXPECT_FALSE(DecodeWindowSize("abc"));
}

struct TerminalTypeCase {
  const char* name;
  std::string type;
  bool accepted;
};

void PrintTo(const TerminalTypeCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalTypeTest : public ::testing::TestWithParam<TerminalTypeCase> {};

TEST_P(TerminalTypeTest, OnlyPlainTerminfoNamesAreTaken) {
  const TerminalTypeCase& c = GetParam();
  // Built by hand from the encoded window size followed by the type, so that an unacceptable name
  // reaches the decoder whatever the encoder would do with it.
  const std::string payload = EncodeWindowSize({25, 80}) + c.type;
  EXPECT_EQ(DecodeAttachRequest(payload).has_value(), c.accepted);
}

// Terminfo entries are looked up as files by name, so slashes and a leading dot are refused, as
// are blanks and control bytes. The length may run from 1 to 64: 64 letters pass and 65 do not.
INSTANTIATE_TEST_SUITE_P(Types, TerminalTypeTest,
                         ::testing::Values(TerminalTypeCase{"Xterm", "xterm-256color", true},
                                           TerminalTypeCase{"WithDotAndPlus", "rxvt-unicode.x+y_z",
                                                            true},
                                           TerminalTypeCase{"Longest", std::string(64, 'a'), true},
                                           TerminalTypeCase{"Empty", "", false},
                                           TerminalTypeCase{"TooLong", std::string(65, 'a'), false},
                                           TerminalTypeCase{"PathOutside", "../../tmp/evil", false},
                                           TerminalTypeCase{"AbsolutePath", "/tmp/x", false},
                                           TerminalTypeCase{"LeadingDot", ".hidden", false},
                                           TerminalTypeCase{"ControlByte", "xterm\x1b[2J", false},
                                           TerminalTypeCase{"Blank", "x term", false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Minutes have to survive as a signed number. The byte 0x8E is not valid UTF-8 on its own, so a
// name that was converted on the way would come back different.
TEST(ConsoleMessages, ASummaryKeepsNegativeMinutesAndTheNameAsBytes) {
  const CallSummary summary{3, -12,
                            "J\x8e"
                            "RGEN"};
  EXPECT_EQ(DecodeCallSummary(EncodeCallSummary(summary)), summary);
  EXPECT_FALSE(DecodeCallSummary("ab"));
}

}  // namespace
}  // namespace quorax
