#include "platform/process/failure.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "platform/files/files.h"
#include "tests/harness/failure_of.h"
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

TEST(FailureDescription, NamesTheFileTheReasonAndTheFailureWhereTheyAreKnown) {
  const struct {
    Failure failure;
    const char* description;
  } cases[] = {
      {{53, 0, "node3/DOOR.SYS", "No such file or directory"},
       "node3/DOOR.SYS: No such file or directory (failure 53, File not found)"},
      {{53, 30, "DOOR.SYS", ""}, "DOOR.SYS (failure 53, File not found, at line 30)"},
      {{6, 0, "", ""}, "(failure 6, Overflow)"},
      {{61, 0, "", "No space left on device"}, "No space left on device (failure 61, Disk Full)"},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureDescription(c.failure), c.description);
}

TEST(FailureOfAPath, CarriesThePathAsGivenAndTheSystemsReason) {
  testing::TempDir directory;
  const Failure failure = testing::FailureOf([] { OpenRegularFile("nowhere/Quorax.cfg"); });
  EXPECT_EQ(failure.code, failure_code::kPathNotFound);
  EXPECT_EQ(failure.path, "nowhere/Quorax.cfg");
  EXPECT_EQ(failure.reason, "No such file or directory");
  EXPECT_EQ(ReadFailureReason("nowhere/Quorax.cfg"), "No such file or directory");
  EXPECT_EQ(ReadFailureReason("."), "a directory");
}

}  // namespace
}  // namespace quorax
