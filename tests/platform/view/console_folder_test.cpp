#include "platform/view/console_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/harness/temp_dir.h"

namespace quorax {
namespace {

using testing::TempDir;

// The user the tests give things to when they run as root.
constexpr uid_t kOtherUser = 65534;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(ConsoleFolder, IsCreatedPrivateOrForTheGroupAsTheSettingSays) {
  TempDir directory;
  const std::string own = (directory.Path() / "consoles").string();
  const std::string group = (directory.Path() / "group").string();
  EXPECT_EQ(PrepareConsoleFolder(own, false), "");
  EXPECT_EQ(ModeOf(own), 0700u);
  EXPECT_EQ(PrepareConsoleFolder(group, true), "");
  EXPECT_EQ(ModeOf(group), 0750u);
}

TEST(ConsoleFolder, AnExistingPrivateFolderIsUsedAsItIs) {
  TempDir directory;
  const std::string folder = (directory.Path() / "consoles").string();
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  EXPECT_EQ(PrepareConsoleFolder(folder, true), "");
  EXPECT_EQ(ModeOf(folder), 0700u);
  ASSERT_EQ(::chmod(folder.c_str(), 0750), 0);
  EXPECT_EQ(PrepareConsoleFolder(folder, false), "");
  EXPECT_EQ(ModeOf(folder), 0750u);
}

// What may be found where the console folder is to be.
enum class Found { kFolder, kLink, kFile };

struct TakenFolderCase {
  const char* name;
  Found found;
  mode_t mode;
  bool otherUsers;  // given to another user (needs root)
  // What follows "the console folder PATH" in the problem, the owner's text for %o and the
  // test's own user's for %u.
  std::string problem;
};

void PrintTo(const TakenFolderCase& c, std::ostream* out) {
  *out << c.name;
}

std::string Expanded(std::string text, uid_t owner) {
  for (const auto& [mark, user] : {std::pair{"%o", owner}, std::pair{"%u", ::geteuid()}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
      text.replace(at, 2, UserText(user));
    }
  }
  return text;
}

// Puts what the case names at `path`; false when the test cannot.
bool Make(const TakenFolderCase& c, const std::string& path) {
  if (c.found == Found::kLink) {
    const std::string target = path + "-target";
    return ::mkdir(target.c_str(), 0700) == 0 && ::symlink(target.c_str(), path.c_str()) == 0;
  }
  if (c.found == Found::kFile) {
    std::ofstream(path) << "not a folder";
  } else if (::mkdir(path.c_str(), 0700) != 0) {
    return false;
  }
  return ::chmod(path.c_str(), c.mode) == 0 &&
         (!c.otherUsers || ::chown(path.c_str(), kOtherUser, kOtherUser) == 0);
}

class TakenFolderTest : public ::testing::TestWithParam<TakenFolderCase> {
 protected:
  void SetUp() override {
    if (GetParam().otherUsers && ::geteuid() != 0) {
      GTEST_SKIP() << "needs root to give a folder to another user (65534)";
    }
    ASSERT_TRUE(Make(GetParam(), folder));
    modeBefore = ModeOf(folder);
  }

  std::string Problem() const {
    return "the console folder " + folder +
           Expanded(GetParam().problem, GetParam().otherUsers ? kOtherUser : ::geteuid());
  }

  TempDir directory;
  const std::string folder = (directory.Path() / "consoles").string();
  mode_t modeBefore = 0;
};

TEST_P(TakenFolderTest, IsRefusedByTheDoorAndLeftAsItIs) {
  EXPECT_EQ(PrepareConsoleFolder(folder, false), Problem());
  EXPECT_EQ(PrepareConsoleFolder(folder, true), Problem());
  EXPECT_EQ(ModeOf(folder), modeBefore);
}

TEST_P(TakenFolderTest, IsNotTrustedByAConsole) {
  const ConsoleFolderTrust trust = TrustConsoleFolder(folder);
  EXPECT_EQ(trust.doorUser, std::nullopt);
  EXPECT_FALSE(trust.missing);
  EXPECT_EQ(trust.problem, Problem());
}

INSTANTIATE_TEST_SUITE_P(
    Taken, TakenFolderTest,
    ::testing::Values(
        TakenFolderCase{"OpenToAll", Found::kFolder, 0777, false,
                        " is open to others (mode 0777, owner %o)"},
        TakenFolderCase{"SharedLikeTmp", Found::kFolder, 01777, false,
                        " is open to others (mode 1777, owner %o)"},
        TakenFolderCase{"WritableByTheGroup", Found::kFolder, 0770, false,
                        " is open to others (mode 0770, owner %o)"},
        TakenFolderCase{"ReadableByOthers", Found::kFolder, 0705, false,
                        " is open to others (mode 0705, owner %o)"},
        TakenFolderCase{"ALink", Found::kLink, 0, false, " is a link of %o, not a folder"},
        TakenFolderCase{"AFile", Found::kFile, 0600, false, " is a file of %o, not a folder"},
        TakenFolderCase{"AnotherUsers", Found::kFolder, 0700, true, " belongs to %o, not to %u"},
        TakenFolderCase{"AnotherUsersOpenToAll", Found::kFolder, 0777, true,
                        " belongs to %o, not to %u"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ConsoleFolderTrust, APrivateFolderOfTheConsolesUserIsItsDoors) {
  TempDir directory;
  for (const mode_t mode : {0700, 0750}) {
    const std::string folder = (directory.Path() / ("consoles" + std::to_string(mode))).string();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
    EXPECT_EQ(TrustConsoleFolder(folder).doorUser, ::geteuid()) << mode;
  }
  const ConsoleFolderTrust missing = TrustConsoleFolder((directory.Path() / "none").string());
  EXPECT_TRUE(missing.missing);
  EXPECT_EQ(missing.doorUser, std::nullopt);
}

// A group member's console finds the door's user in the folder's name, as the door names it.
TEST(ConsoleFolderTrust, TheFoldersNameNamesTheDoorsUser) {
  TempDir directory;
  const std::string own =
      (directory.Path() / ("quorax-" + std::to_string(::geteuid()))).string() + "/";
  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  EXPECT_EQ(TrustConsoleFolder(own).doorUser, ::geteuid());
  const std::string other = (directory.Path() / "quorax-65534").string();
  ASSERT_EQ(::mkdir(other.c_str(), 0750), 0);
  EXPECT_EQ(TrustConsoleFolder(other).problem, "the console folder " + other + " belongs to " +
                                                   UserText(::geteuid()) + ", not to " +
                                                   UserText(kOtherUser));
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user (65534)";
  ASSERT_EQ(::chown(other.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(TrustConsoleFolder(other).doorUser, kOtherUser);
}

}  // namespace
}  // namespace quorax
