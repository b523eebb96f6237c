#include "tools/aliases/hash_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorax {
namespace {

struct NumberedText {
  uint64_t hash = 0;
  int number = 0;
};

TEST(TextHash, IgnoresAsciiCaseOnlyWhenAsked) {
  EXPECT_EQ(TextHash("Sales", true), TextHash("SALES", true));
  EXPECT_NE(TextHash("Sales"), TextHash("SALES"));
  EXPECT_NE(TextHash("\x82", true), TextHash("\x90", true));  // code-page-437 é and É
  EXPECT_NE(TextHash(""), 0u);
}

TEST(FlatHashTable, KeepsTheFirstRecordOfEachHashAndGrowsPastWhatWasExpected) {
  FlatHashTable<NumberedText> table(10);
  for (int i = 0; i < 10000; ++i) {
    const auto [record, added] = table.TryAdd({TextHash("alias" + std::to_string(i)), i});
    ASSERT_TRUE(added) << i;
    EXPECT_EQ(record->number, i);
  }
  const auto [record, added] = table.TryAdd({TextHash("alias42"), 99999});
  EXPECT_FALSE(added);
  EXPECT_EQ(record->number, 42);
  for (int i = 0; i < 10000; ++i) {
    const NumberedText* found = table.Find(TextHash("alias" + std::to_string(i)));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(found->number, i);
  }
  EXPECT_EQ(table.Find(TextHash("alias10000")), nullptr);
}

}  // namespace
}  // namespace quorax
