#include "platform/files/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/process/failure.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/temp_dir.h"

namespace quorax {
namespace {

using testing::FailureOf;
using testing::TempDir;

TEST(ReadRegularFile, ReadsTheWholeFile) {
  TempDir directory;
  const std::string bytes = "JOHN SMITH\r\n" + std::string(10000, 'x') + "\x1A";
  EXPECT_EQ(ReadRegularFile(directory.Write("DOOR.SYS", bytes)), bytes);
  EXPECT_EQ(ReadRegularFile(directory.Write("EMPTY", "")), "");
}

TEST(ReadRegularFile, ReadsAFileOfExactlyTheLimit) {
  TempDir directory;
  const std::string path = directory.Write("BIG", std::string(kMaxReadFileSize, 'a'));
  EXPECT_EQ(ReadRegularFile(path).size(), kMaxReadFileSize);
}

// Files that are not files, or too large to be a drop file: each fails the same way at once,
// without hanging on the open or reading without end.
TEST(ReadRegularFile, RefusesWhatIsNotAnOrdinaryFile) {
  TempDir directory;
  ASSERT_EQ(::mkfifo("FIFO", 0600), 0);
  std::filesystem::create_directory("DIRECTORY");
  std::filesystem::create_symlink("/dev/zero", "ZERO");
  directory.Write("HUGE", std::string(2 * kMaxReadFileSize, 'a'));
  directory.Write("ONE.MORE", std::string(kMaxReadFileSize + 1, 'a'));
  for (const char* path : {"FIFO", "/dev/zero", "ZERO", "DIRECTORY", "HUGE", "ONE.MORE"}) {
    const Failure failure = FailureOf([&] { ReadRegularFile(path); });
    EXPECT_EQ(failure.code, failure_code::kPathFileAccessError) << path;
    EXPECT_EQ(failure.line, 0) << path;
  }
}

TEST(ReadRegularFile, AMissingFileIsItsSystemError) {
  TempDir directory;
  EXPECT_EQ(FailureOf([&] { ReadRegularFile("NONE"); }).code, failure_code::kFileNotFound);
  EXPECT_EQ(FailureOf([&] { ReadRegularFile("NODIR/NONE"); }).code, failure_code::kPathNotFound);
  EXPECT_EQ(FailureOf([&] { ReadRegularFile(""); }).code, failure_code::kBadFileName);
}

TEST(ReadRegularFileAt, ReadsOneRecordOfALargeFile) {
  TempDir directory;
  const std::string path =
      directory.Write("USERS", std::string(3 * kMaxReadFileSize, 'a') + "RECORD");
  const auto end = static_cast<off_t>(3 * kMaxReadFileSize);
  EXPECT_EQ(ReadRegularFileAt(path, end, 6), "RECORD");
  EXPECT_EQ(ReadRegularFileAt(path, end + 2, 6), "CORD");
  EXPECT_EQ(ReadRegularFileAt(path, end + 100, 6), "");
}

TEST(ReadRegularFileAt, RefusesWhatIsNotAnOrdinaryFile) {
  TempDir directory;
  ASSERT_EQ(::mkfifo("FIFO", 0600), 0);
  for (const char* path : {"FIFO", "/dev/zero", "."}) {
    EXPECT_EQ(FailureOf([&] { ReadRegularFileAt(path, 0, 400); }).code,
              failure_code::kPathFileAccessError)
        << path;
  }
}

TEST(OpenRegularFile, FindsANameInAnotherLetterCaseAndOpensWithTheFlagsGiven) {
  TempDir directory;
  directory.Write("ALIASES.DAT", "old\r\n");
  {
    const FileDescriptor file = OpenRegularFile("aliases.dat", O_WRONLY | O_APPEND);
    ASSERT_TRUE(WriteAll(file.get(), "new\r\n"));
  }
  EXPECT_EQ(directory.Read("ALIASES.DAT"), "old\r\nnew\r\n");
  EXPECT_GE(OpenRegularFile("made.dat", O_WRONLY | O_CREAT).get(), 0);
  EXPECT_TRUE(directory.Exists("made.dat"));
  // A FIFO fails at once for writing as for reading, with or without a peer.
  ASSERT_EQ(::mkfifo("FIFO", 0600), 0);
  EXPECT_EQ(FailureOf([] { OpenRegularFile("fifo", O_WRONLY); }).code,
            failure_code::kPathFileAccessError);
  EXPECT_EQ(FailureOf([] { OpenRegularFile("fifo", O_RDWR); }).code,
            failure_code::kPathFileAccessError);
}

TEST(WriteAll, WritesAtTheOffsetOrAtTheFilePosition) {
  TempDir directory;
  const std::string path = directory.Write("RECORDS", "aaaabbbbcccc");
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(WriteAll(file.get(), "XX", off_t{4}));
  ASSERT_TRUE(WriteAll(file.get(), "YY"));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(directory.Read("RECORDS"), "YYaaXXbbcccc");
}

}  // namespace
}  // namespace quorax
