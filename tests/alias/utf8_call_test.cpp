// Whole calls of a caller whose terminal speaks UTF-8: found by the probe, sent the frame, the
// title and every text as UTF-8 in the columns a CP437 caller sees them, typing taken back.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "alias/quorax.h"
#include "terminal/utf8_codec.h"
#include "tests/alias/alias_call.h"

namespace quorax {
namespace {

using testing::AliasCall;
using namespace std::chrono_literals;

// What the caller was sent from the first clear of the screen on: the probe before it differs
// between the two kinds of terminal.
std::string FromFirstClear(const std::string& sent) {
  return sent.substr(sent.find("\x1b[2J"));
}

std::string DecodedUtf8(std::string_view utf8) {
  Utf8Decoder decoder;
  std::string cp437;
  for (const char byte : utf8) {
    if (auto taken = decoder.Take(static_cast<uint8_t>(byte))) cp437 += static_cast<char>(*taken);
  }
  return cp437;
}

bool HoldsHighBytes(std::string_view text) {
  for (const char byte : text) {
    if (static_cast<uint8_t>(byte) >= 0x80) return true;
  }
  return false;
}

// One whole call, each in its own working directory: what the caller was sent, the aliases
// filed, and the local screen at the end.
struct CallRecord {
  bool utf8 = false;
  std::string sent;
  std::vector<std::string> aliases;
  std::vector<std::string> localRows;
};

CallRecord RunCall(AliasCall& call,
                   const std::vector<std::pair<std::chrono::milliseconds, std::string>>& typing) {
  for (const auto& [at, bytes] : typing) call.Types(at, bytes);
  EXPECT_EQ(call.Run(), kExitDoorDone);
  return {call.line.SpeaksUtf8(), call.Sent(), call.Aliases(), call.LocalRows()};
}

CallRecord Cp437Call(const std::vector<std::pair<std::chrono::milliseconds, std::string>>& typing) {
  AliasCall call;
  return RunCall(call, typing);
}

CallRecord Utf8Call(const std::vector<std::pair<std::chrono::milliseconds, std::string>>& typing) {
  AliasCall call{AliasCall::Utf8Terminal{}};
  return RunCall(call, typing);
}

TEST(Utf8Caller, SeesEveryScreenOfACp437CallerAsUnicodeAndTypesAnAlias) {
  const CallRecord cp437 = Cp437Call({{0ms, "JS\r"}});
  // é has a CP437 byte, € none, and one character comes in two reads: none reaches the entry.
  const CallRecord utf8 = Utf8Call({{0ms, "J\xc3\xa9\xe2\x82\xac\xe2\x95"}, {300ms, "\x90S\r"}});
  EXPECT_FALSE(cp437.utf8);
  EXPECT_TRUE(utf8.utf8);
  EXPECT_EQ(utf8.aliases, (std::vector<std::string>{"JS john.smith"}));
  EXPECT_EQ(utf8.aliases, cp437.aliases);

  const std::string cp437Screens = FromFirstClear(cp437.sent);
  const std::string utf8Screens = FromFirstClear(utf8.sent);
  ASSERT_TRUE(HoldsHighBytes(cp437Screens));
  EXPECT_NE(utf8Screens.find("┌"), std::string::npos);
  EXPECT_NE(utf8Screens.find("────"), std::string::npos);
  EXPECT_NE(utf8Screens.find("╓───────╖"), std::string::npos);
  EXPECT_TRUE(utf8Screens == Cp437ToUtf8(cp437Screens));
  EXPECT_TRUE(DecodedUtf8(utf8Screens) == cp437Screens);
}

TEST(Utf8Caller, TheLocalScreenStaysInCodePage437) {
  const CallRecord cp437 = Cp437Call({{0ms, "QUIT\r"}});
  const CallRecord utf8 = Utf8Call({{0ms, "QUIT\r"}});
  EXPECT_EQ(utf8.localRows, cp437.localRows);
}

}  // namespace
}  // namespace quorax
