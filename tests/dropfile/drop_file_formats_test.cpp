#include "dropfile/drop_file_formats.h"

#include <gtest/gtest.h>

#include <set>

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

}  // namespace
}  // namespace quorax
