#include "alias/default_address.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/test_platform.h"

namespace quorax {
namespace {

struct NameCase {
  const char* name;
  std::string fullName;
  std::string localPart;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) {
  return out << c.name;
}

class LocalPart : public ::testing::TestWithParam<NameCase> {};

TEST_P(LocalPart, JoinsTheWordsOfTheNameLowerCased) {
  EXPECT_EQ(LocalPartOfName(GetParam().fullName), GetParam().localPart);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalPart,
                         ::testing::Values(NameCase{"OneWord", "SYSOP", "sysop"},
                                           NameCase{"TwoWords", "JOHN SMITH", "john.smith"},
                                           NameCase{"ThreeWords", "Mary Ann Lee", "mary.ann.lee"},
                                           NameCase{"LeadingBlank", " Bob", "bob"},
                                           NameCase{"TrailingBlanks", "Bob Doe  ", "bob.doe"},
                                           NameCase{"RunOfBlanks", "Jean   Paul", "jean.paul"},
                                           NameCase{"Empty", "", ""},
                                           NameCase{"OnlyBlanks", "   ", ""},
                                           NameCase{"Cp437LettersKeepTheirCase",
                                                    "REN\x90 \x8E"
                                                    "BERG",
                                                    "ren\x90.\x8e"
                                                    "berg"}));

TEST(DefaultAddress, IsTheLocalPartFollowedDirectlyByTheSuffix) {
  testing::TestSession session;
  AliasService service(session.door);
  service.settings.AddressSuffix = "@bbs.example.org";
  session.door.caller.FullName = "JOHN SMITH";
  DeriveDefaultAddress(service);
  EXPECT_EQ(service.DefaultLocalPart, "john.smith");
  EXPECT_EQ(service.DefaultAddress, "john.smith@bbs.example.org");
  EXPECT_FALSE(service.SingleWordName);
}

TEST(DefaultAddress, ASingleWordNameIsMarkedAndStaysMarked) {
  testing::TestSession session;
  AliasService service(session.door);
  session.door.caller.FullName = "SYSOP";
  DeriveDefaultAddress(service);
  EXPECT_TRUE(service.SingleWordName);
  EXPECT_EQ(service.DefaultAddress, "sysop");
  DeriveDefaultAddress(service);
  EXPECT_TRUE(service.SingleWordName);
  EXPECT_EQ(service.DefaultLocalPart, "sysop");
}

TEST(DefaultAddress, AnEmptyNameGivesTheBareSuffix) {
  testing::TestSession session;
  AliasService service(session.door);
  service.settings.AddressSuffix = "@bbs.example.org";
  DeriveDefaultAddress(service);
  EXPECT_EQ(service.DefaultLocalPart, "");
  EXPECT_EQ(service.DefaultAddress, "@bbs.example.org");
}

}  // namespace
}  // namespace quorax
