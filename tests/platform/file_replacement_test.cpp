#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(FileReplacement, ALinkedFileIsReplacedAtItsTargetAndTheLinkStays) {
  testing::TempDir directory;
  directory.Write("maps/table", "old\n");
  ::chmod("maps/table", 0640);
  std::filesystem::create_symlink("maps/table", "table");
  FileReplacement replacement("table");
  replacement.Write("new\n");
  replacement.Commit();
  EXPECT_TRUE(std::filesystem::is_symlink("table"));
  EXPECT_EQ(directory.Read("maps/table"), "new\n");
  EXPECT_EQ(std::filesystem::status("maps/table").permissions(), std::filesystem::perms(0640));
}

TEST(FileReplacement, ANewFileGetsModeSixFourFour) {
  testing::TempDir directory;
  FileReplacement replacement("table");
  replacement.Write("new\n");
  replacement.Commit();
  EXPECT_EQ(directory.Read("table"), "new\n");
  EXPECT_EQ(std::filesystem::status("table").permissions(), std::filesystem::perms(0644));
}

}  // namespace
}  // namespace quorax
