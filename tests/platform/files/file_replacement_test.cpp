#include "platform/files/file_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>

#include "tests/harness/child_process.h"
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

// A new file gets 0666 less the umask, as a file open(2) creates.
class NewFileMode : public ::testing::TestWithParam<std::pair<mode_t, mode_t>> {};

TEST_P(NewFileMode, IsSixSixSixLessTheUmask) {
  testing::TempDir directory;
  const mode_t before = ::umask(GetParam().first);
  {
    FileReplacement replacement("table");
    replacement.Write("new\n");
    replacement.Commit();
  }
  ::umask(before);
  EXPECT_EQ(directory.Read("table"), "new\n");
  EXPECT_EQ(std::filesystem::status("table").permissions(),
            std::filesystem::perms(GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(Umasks, NewFileMode,
                         ::testing::Values(std::pair<mode_t, mode_t>{077, 0600},
                                           std::pair<mode_t, mode_t>{022, 0644},
                                           std::pair<mode_t, mode_t>{002, 0664}));

TEST(FileReplacement, ALinkReplacedIsReplacedItselfAndTheFileItNamesStaysAsItWas) {
  testing::TempDir directory;
  directory.Write("elsewhere/passwd", "root:x:0:0\n");
  ::chmod("elsewhere/passwd", 0604);
  std::filesystem::create_symlink("elsewhere/passwd", "table");
  const mode_t before = ::umask(022);
  FileReplacement replacement("table", LinkAtPath::kReplaced);
  replacement.Write("new\n");
  replacement.Commit();
  ::umask(before);
  EXPECT_FALSE(std::filesystem::is_symlink("table"));
  EXPECT_EQ(directory.Read("table"), "new\n");
  EXPECT_EQ(std::filesystem::status("table").permissions(), std::filesystem::perms(0644));
  EXPECT_EQ(directory.Read("elsewhere/passwd"), "root:x:0:0\n");
  EXPECT_EQ(FilesIn(directory.Path()), 2u);
}

// A process killed while it writes, and one killed just before the commit: the old file and
// nothing else.
TEST(FileReplacement, AProcessKilledBeforeTheCommitLeavesNoTemporaryFile) {
  testing::TempDir directory;
  directory.Write("table", "old\n");
  for (const std::size_t length : {std::size_t{10}, std::size_t{1} << 20}) {
    const int result = testing::RunInChild([length] {
      FileReplacement replacement("table");
      replacement.Write(std::string(length, 'x'));
      ::raise(SIGKILL);
      return 0;
    });
    EXPECT_EQ(result, 1000 + SIGKILL);
    EXPECT_EQ(directory.Read("table"), "old\n");
    EXPECT_EQ(FilesIn(directory.Path()), 1u);
  }
}

TEST(TemporaryFile, OneNeverRenamedLeavesNothing) {
  testing::TempDir directory;
  {
    TemporaryFile temporary("table");
    ASSERT_TRUE(temporary.Created());
    ASSERT_TRUE(WriteAll(temporary.File().get(), "x"));
  }
  EXPECT_EQ(FilesIn(directory.Path()), 0u);
}

}  // namespace
}  // namespace quorax
