#include "dropfile/drop_file_formats.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/dropfile/text_format_fixture.h"
#include "tests/harness/failure_of.h"

namespace quorax {
namespace {

TEST(DropFileFormats, EachKindHasOneFormatFoundByItsKind) {
  std::set<DropFileKind> kinds;
  for (const DropFileFormat& format : DropFileFormats()) {
    EXPECT_TRUE(kinds.insert(format.kind).second) << format.name;
    EXPECT_EQ(DropFileFormatOf(format.kind), &format) << format.name;
    EXPECT_NE(format.read, nullptr) << format.name;
  }
  EXPECT_EQ(kinds.size(), 10U);
  EXPECT_EQ(DropFileFormatOf(DropFileKind::kUnknown), nullptr);
}

TEST(DropFileFormats, OnlyTheFormatsTheBbsNeverReadsBackHaveNoWriter) {
  for (const DropFileFormat& format : DropFileFormats()) {
    const bool readOnly =
        format.kind == DropFileKind::kGtUserBbs || format.kind == DropFileKind::kDoor32Sys;
    EXPECT_EQ(format.write == nullptr, readOnly) << format.name;
  }
}

// The table's location is the one a format's reader reports for its missing file (beside the
// DOOR.SYS that USERINFO.DAT is read after).
TEST(DropFileFormats, AMissingFileFailsAtTheFormatsLocation) {
  for (const DropFileFormat& format : DropFileFormats()) {
    if (format.location == 0) continue;
    testing::TestSession session;
    const std::string name{format.name};
    if (format.kind != DropFileKind::kDoorSys) {
      session.directory.Write("node/DOOR.SYS", testing::FixtureBytes("doorsys_remote.sys"));
    }
    const std::string path = (session.directory.Path() / "node" / name).string();
    const Failure failure = testing::FailureOf([&] { format.read(session.door, path); });
    EXPECT_EQ(failure.code, 53) << format.name;
    EXPECT_EQ(failure.line, format.location) << format.name;
  }
}

}  // namespace
}  // namespace quorax
