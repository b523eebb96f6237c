#include "platform/failure.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "tests/harness/temp_dir.h"

namespace quorax {
namespace {

TEST(FailureText, NamesTheCodesOfTheTable) {
  EXPECT_EQ(FailureText(5), "Illegal Function Call");
  EXPECT_EQ(FailureText(53), "File not found");
  EXPECT_EQ(FailureText(62), "Input Past End");
  EXPECT_EQ(FailureText(75), "Path/File access error");
  EXPECT_EQ(FailureText(76), "Path not found");
}

TEST(FailureText, EveryOtherCodeIsUndefined) {
  for (int16_t code : {0, 8, 12, 51, 77, -1}) EXPECT_EQ(FailureText(code), "Undefined error");
}

TEST(FailureCodeFromErrno, MapsSystemErrorsAtOnePlace) {
  const struct {
    int error;
    int16_t code;
  } cases[] = {{ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EROFS, 70}, {ENAMETOOLONG, 64},
               {ENOSPC, 61}, {EBADF, 52},   {EIO, 57},    {EBUSY, 75}};
  for (const auto& c : cases) EXPECT_EQ(FailureCodeFromErrno(c.error), c.code) << c.error;
}

TEST(FailureCodeForPath, TellsAMissingDirectoryFromAMissingFile) {
  testing::TempDir directory;
  directory.Write("there/file", "");
  EXPECT_EQ(FailureCodeForPath(ENOENT, "there/missing"), failure_code::kFileNotFound);
  EXPECT_EQ(FailureCodeForPath(ENOENT, "nowhere/missing"), failure_code::kPathNotFound);
  EXPECT_EQ(FailureCodeForPath(ENOENT, "missing"), failure_code::kFileNotFound);
}

TEST(OpenFileOrThrow, RefusesAnEmptyNameOrOneANulByteWouldCutShort) {
  testing::TempDir directory;
  directory.Write("door", "x");
  for (const std::string& name : {std::string(), std::string("door\0.sys", 8)}) {
    try {
      OpenFileOrThrow(name, O_RDONLY);
      ADD_FAILURE() << "opened a file for a bad name";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, failure_code::kBadFileName);
    }
    EXPECT_EQ(FailureCodeForPath(ENOENT, name), failure_code::kBadFileName);
  }
}

TEST(FindPathIgnoringCase, FindsANameWrittenInAnotherCase) {
  testing::TempDir directory;
  directory.Write("node1/door.sys", "x");
  EXPECT_EQ(FindPathIgnoringCase("node1/DOOR.SYS"), "node1/door.sys");
  EXPECT_EQ(FindPathIgnoringCase("node1/door.sys"), "node1/door.sys");
  EXPECT_EQ(FindPathIgnoringCase("node1/CHAIN.TXT"), "node1/CHAIN.TXT");
  EXPECT_EQ(FindPathIgnoringCase(""), "");
  directory.Write("Wicker.Err", "x");
  EXPECT_EQ(FindPathIgnoringCase("WICKER.ERR"), "Wicker.Err");
}

}  // namespace
}  // namespace quorax
