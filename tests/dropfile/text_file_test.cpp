#include "dropfile/text_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dropfile/putsys.h"
#include "platform/process/failure.h"
#include "tests/harness/child_process.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/test_platform.h"

namespace quorax::testing {
namespace {

// The user a BBS might run as, other than the one running the tests.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

const std::vector<std::string> kNewLines{"COM2:", "2400"};
const std::string kNewContent = "COM2:\r\n2400\r\n";
const std::string kOldContent = "COM1:\r\n19200\r\nJOHN SMITH\r\n";

// The failure code of `steps` (0 when they succeed), run by a user the file permissions apply
// to: when the tests run as root, who may write anything, by another user in a child process.
template <typename Steps>
int FailureCodeAsOrdinaryUser(Steps&& steps) {
  if (::geteuid() != 0) return FailureOf(steps).code;
  return RunInChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0) {
      return 255;
    }
    return static_cast<int>(FailureOf(steps).code);
  });
}

struct FileOwner {
  uid_t user;
  gid_t group;
  mode_t mode;
};

FileOwner OwnerOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return {info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777)};
}

// A drop file in a temporary directory with the permissions of a test; the directory gets its
// permissions back at the end so that it can be removed.
struct DropFileDirectory {
  DropFileDirectory(mode_t directoryMode, mode_t fileMode) {
    path = directory.Write("DOOR.SYS", kOldContent);
    ::chmod(path.c_str(), fileMode);
    ::chmod(directory.Path().c_str(), directoryMode);
  }
  ~DropFileDirectory() { ::chmod(directory.Path().c_str(), 0700); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempDir directory;
  std::string path;
};

TEST(WriteTextLines, ReplacesTheFileAndKeepsItsPermissions) {
  DropFileDirectory drop(0700, 0640);
  WriteTextLines(drop.path, kNewLines);
  EXPECT_EQ(drop.directory.Read("DOOR.SYS"), kNewContent);
  EXPECT_EQ(OwnerOf(drop.path).mode, 0640u);
  EXPECT_EQ(drop.Entries(), std::vector<std::string>{"DOOR.SYS"});
}

TEST(WriteTextLines, KeepsTheOwnerAndGroupOfTheFileItReplaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  DropFileDirectory drop(0700, 0664);
  ASSERT_EQ(::chown(drop.path.c_str(), kOtherUser, kOtherGroup), 0);
  WriteTextLines(drop.path, kNewLines);
  EXPECT_EQ(drop.directory.Read("DOOR.SYS"), kNewContent);
  const FileOwner owner = OwnerOf(drop.path);
  EXPECT_EQ(owner.user, kOtherUser);
  EXPECT_EQ(owner.group, kOtherGroup);
  EXPECT_EQ(owner.mode, 0664u);
}

TEST(WriteTextLines, AFileTheDoorMayNotWriteFailsAndStaysAsItIs) {
  // The directory would take a temporary file: only the file's own permission forbids it.
  DropFileDirectory drop(0777, 0444);
  EXPECT_EQ(FailureCodeAsOrdinaryUser([&] { WriteTextLines(drop.path, kNewLines); }),
            failure_code::kPermissionDenied);
  EXPECT_EQ(drop.directory.Read("DOOR.SYS"), kOldContent);
  EXPECT_EQ(drop.Entries(), std::vector<std::string>{"DOOR.SYS"});
}

TEST(WriteTextLines, AWritableFileInADirectoryTheDoorMayNotWriteIsWrittenInPlace) {
  DropFileDirectory drop(0555, 0666);
  const FileOwner before = OwnerOf(drop.path);
  EXPECT_EQ(FailureCodeAsOrdinaryUser([&] { WriteTextLines(drop.path, kNewLines); }), 0);
  EXPECT_EQ(drop.directory.Read("DOOR.SYS"), kNewContent);
  const FileOwner after = OwnerOf(drop.path);
  EXPECT_EQ(after.user, before.user);
  EXPECT_EQ(after.mode, 0666u);
  EXPECT_EQ(drop.Entries(), std::vector<std::string>{"DOOR.SYS"});
}

TEST(WriteTextLines, AnOwnerTheDoorMayNotGiveIsKeptByWritingInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user, made by root";
  // Root's file, writable by all, in a directory open to all: the other user could make a
  // temporary file, but could not give it to root.
  DropFileDirectory drop(0777, 0666);
  EXPECT_EQ(FailureCodeAsOrdinaryUser([&] { WriteTextLines(drop.path, kNewLines); }), 0);
  EXPECT_EQ(drop.directory.Read("DOOR.SYS"), kNewContent);
  EXPECT_EQ(OwnerOf(drop.path).user, 0u);
  EXPECT_EQ(drop.Entries(), std::vector<std::string>{"DOOR.SYS"});
}

TEST(WriteTextLines, AMissingFileIsCreatedAndAMissingDirectoryFails) {
  TempDir directory;
  WriteTextLines("NEW.SYS", kNewLines);
  EXPECT_EQ(directory.Read("NEW.SYS"), kNewContent);
  EXPECT_EQ(FailureOf([&] { WriteTextLines("NONE/DOOR.SYS", kNewLines); }).code,
            failure_code::kPathNotFound);
  EXPECT_EQ(FailureOf([&] { WriteTextLines("", kNewLines); }).code, failure_code::kBadFileName);
}

TEST(WriteDropFile, AReadOnlyDropFileEndsTheWriteBackWithPermissionDenied) {
  TestSession session;
  DropFileDirectory drop(0777, 0444);
  session.door.caller.DropFilePath = drop.path;
  session.door.caller.DropFileType = static_cast<int16_t>(DropFileKind::kDoorSys);
  EXPECT_EQ(FailureCodeAsOrdinaryUser([&] { RunDropFileWriter(session.door); }),
            failure_code::kPermissionDenied);
  EXPECT_EQ(drop.directory.Read("DOOR.SYS"), kOldContent);
}

}  // namespace
}  // namespace quorax::testing
