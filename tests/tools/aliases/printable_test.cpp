#include "tools/aliases/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax {
namespace {

TEST(Printable, EscapesEveryByteATerminalCouldTakeForAControl) {
  EXPECT_EQ(Printable("john.smith"), "john.smith");
  EXPECT_EQ(Printable(std::string("a\x1B[2J\x9B\x82\\\0z", 10)), "a\\x1B[2J\\x9B\\x82\\x5C\\x00z");
}

TEST(Quoted, EscapesTheQuoteAndCutsARunawayText) {
  EXPECT_EQ(Quoted("say \"hi\""), "\"say \\x22hi\\x22\"");
  EXPECT_EQ(Quoted(std::string(41, 'x')), "\"" + std::string(40, 'x') + "...\"");
  EXPECT_EQ(Quoted(std::string(40, 'x')), "\"" + std::string(40, 'x') + "\"");
}

}  // namespace
}  // namespace quorax
