#include "alias/store_uri.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax {
namespace {

TEST(StoreUri, OnlyTheTwoPostgresqlSchemesNameADatabase) {
  EXPECT_TRUE(IsDatabaseUri("postgresql:///quorax?host=/run/postgresql"));
  EXPECT_TRUE(IsDatabaseUri("postgres://db.example.org/quorax"));
  EXPECT_FALSE(IsDatabaseUri("aliases.db"));
  EXPECT_FALSE(IsDatabaseUri(" postgresql://db/quorax"));
  EXPECT_FALSE(IsDatabaseUri("POSTGRESQL://db/quorax"));
  EXPECT_FALSE(IsDatabaseUri("/srv/postgresql/aliases.db"));
}

struct RedactionCase {
  std::string uri;
  std::string named;
};

class UriWithoutPasswordTest : public ::testing::TestWithParam<RedactionCase> {};

TEST_P(UriWithoutPasswordTest, NamesTheStoreWithoutAnyPassword) {
  EXPECT_EQ(UriWithoutPassword(GetParam().uri), GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(
    Uris, UriWithoutPasswordTest,
    ::testing::Values(RedactionCase{"postgresql:///quorax?host=/run/postgresql",
                                    "postgresql:///quorax?host=/run/postgresql"},
                      RedactionCase{"postgresql://bbs:s3cret@db.example.org:5433/quorax",
                                    "postgresql://bbs@db.example.org:5433/quorax"},
                      RedactionCase{"postgres://bbs:pa?ss@db/quorax", "postgres://bbs@db/quorax"},
                      RedactionCase{"postgresql://:s3cret@db/quorax", "postgresql://@db/quorax"},
                      RedactionCase{"postgresql://bbs@db/quorax?password=s3cret&connect_timeout=5",
                                    "postgresql://bbs@db/quorax?connect_timeout=5"},
                      RedactionCase{"postgresql://db/quorax?sslpassword=s3cret",
                                    "postgresql://db/quorax"},
                      RedactionCase{"postgresql://db/q@x?user=bbs&password=s3cret",
                                    "postgresql://db/q@x?user=bbs"}),
    [](const ::testing::TestParamInfo<RedactionCase>& param) {
      return "Case" + std::to_string(param.index);
    });

// libpq quotes the token of a URI it cannot read, which may be a password.
TEST(StoreUri, APasswordQuotedInAMessageIsTakenOut) {
  EXPECT_EQ(WithoutUriPasswords("invalid percent-encoded token: \"pa%zz\"",
                                "postgresql://bbs:pa%zz@db/quorax"),
            "invalid percent-encoded token: \"***\"");
  EXPECT_EQ(WithoutUriPasswords("token \"s3%cr\" and \"s3%cr\"",
                                "postgresql://db/quorax?user=bbs&password=s3%cr"),
            "token \"***\" and \"***\"");
  EXPECT_EQ(WithoutUriPasswords("no such database", "postgresql:///quorax"), "no such database");
}

}  // namespace
}  // namespace quorax
