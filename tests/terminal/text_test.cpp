#include "terminal/text.h"

#include <gtest/gtest.h>

namespace quorax {
namespace {

TEST(CaseChanges, TouchOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("door.sys \x84"), "DOOR.SYS \x84");
  EXPECT_EQ(LowerCase("JOHN \x8E"), "john \x8E");
}

TEST(Trim, RemovesOnlyBlanksAtTheEnds) {
  EXPECT_EQ(Trim("  JOHN SMITH  "), "JOHN SMITH");
  EXPECT_EQ(Trim("\tx\t"), "\tx\t");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight(" a  "), " a");
}

}  // namespace
}  // namespace quorax
