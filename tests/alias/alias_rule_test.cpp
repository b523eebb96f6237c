#include "alias/alias_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax {
namespace {

struct RuleCase {
  const char* name;
  std::string alias;
  bool valid;
};

std::ostream& operator<<(std::ostream& out, const RuleCase& c) {
  return out << c.name;
}

class AliasRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(AliasRule, TakesOnlyPlainLocalParts) {
  EXPECT_EQ(IsValidAlias(GetParam().alias), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AliasRule,
    ::testing::Values(
        RuleCase{"Letters", "JS", true}, RuleCase{"OneLetter", "j", true},
        RuleCase{"OneDigit", "7", true}, RuleCase{"TenCharacters", "abcdefghij", true},
        RuleCase{"DotsDashesUnderscores", "j.s-a_b", true}, RuleCase{"DigitFirst", "4u", true},
        RuleCase{"Empty", "", false}, RuleCase{"ElevenCharacters", "abcdefghijk", false},
        RuleCase{"Blank", "j s", false}, RuleCase{"LeadingBlank", " js", false},
        RuleCase{"TrailingBlank", "js ", false}, RuleCase{"AtSign", "j@s", false},
        RuleCase{"Pipe", "|cmd", false}, RuleCase{"Slash", "a/b", false},
        RuleCase{"Comma", "a,b", false}, RuleCase{"Colon", "a:b", false},
        RuleCase{"DoubleQuote", "a\"b", false}, RuleCase{"Quote", "a'b", false},
        RuleCase{"ControlCharacter",
                 "a\x01"
                 "b",
                 false},
        RuleCase{"Delete", "a\x7f", false}, RuleCase{"HighByte", "\x82t\x82", false},
        RuleCase{"DotFirst", ".js", false}, RuleCase{"DashFirst", "-1", false},
        RuleCase{"UnderscoreFirst", "_js", false}, RuleCase{"DoubleDot", "j..s", false},
        RuleCase{"DotLast", "js.", false}, RuleCase{"Plus", "j+s", false}));

}  // namespace
}  // namespace quorax
