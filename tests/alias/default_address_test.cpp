#include "alias/default_address.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/test_platform.h"

namespace quorax {
namespace {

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
