#include "tools/aliases/file_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/temp_dir.h"

namespace quorax {
namespace {

std::size_t FilesIn(const std::filesystem::path& directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) {
    ++count;
  }
  return count;
}

TEST(FileReplacement, ReplacesTheFileOnlyWhenCommitted) {
  testing::TempDir directory;
  directory.Write("table", "old\n");
  {
    FileReplacement replacement("table");
    replacement.Write(std::string(100000, 'x'));
    EXPECT_EQ(directory.Read("table"), "old\n");
    replacement.Commit();
  }
  EXPECT_EQ(directory.Read("table"), std::string(100000, 'x'));
  EXPECT_EQ(FilesIn(directory.Path()), 1u);
}

TEST(FileReplacement, AReplacementLeftUncommittedLeavesTheOldFileAndNoTemporary) {
  testing::TempDir directory;
  directory.Write("table", "old\n");
  {
    FileReplacement replacement("table");
    replacement.Write("new\n");
  }
  EXPECT_EQ(directory.Read("table"), "old\n");
  EXPECT_EQ(FilesIn(directory.Path()), 1u);
}

}  // namespace
}  // namespace quorax
