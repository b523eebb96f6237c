// The door's offer of its view as the process makes it: only without a terminal of its own,
// and only in a folder of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix_dos.h"
#include "platform/view/console_folder.h"
#include "platform/view/local_console.h"
#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"
#include "tests/harness/temp_dir.h"

namespace quorax {
namespace {

using testing::PseudoTerminal;
using testing::PutOnStandardIo;
using testing::RunInChild;
using testing::TempDir;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Offers the view of a door on `standardIo` in the console folder `folder`; 0 when the socket
// is there with `mode` and the console's terminal is the attachable view, else where it failed.
int OfferFrom(const std::string& standardIo, const std::string& folder, mode_t mode,
              bool lineIsStandardIo = true) {
  return RunInChild([&] {
    PutOnStandardIo(standardIo);
    setenv("TERM", "xterm", 1);
    setenv("QUORAX_CONSOLE_DIR", folder.c_str(), 1);
    PosixDos dos(0, nullptr);
    LocalConsole console;
    dos.OpenSysopView(console, lineIsStandardIo);
    dos.OfferSysopView(console, {.node = 4, .summary = {}});
    if (ModeOf(folder + "/node4") != mode) return 1;
    const bool attachable = console.Terminal().PollDescriptor() >= 0;
    return attachable == (mode != 0) ? 0 : 2;
  });
}

TEST(SysopViewOffer, ADoorWithoutATerminalOffersItsViewOnTheNodesSocket) {
  TempDir directory;
  const std::string folder = (directory.Path() / "consoles").string();
  EXPECT_EQ(OfferFrom("/dev/null", folder, 0600), 0);
  EXPECT_EQ(ModeOf(folder), 0700u);
  // The socket went with the door.
  EXPECT_NE(access((folder + "/node4").c_str(), F_OK), 0);
}

TEST(SysopViewOffer, TheGroupSettingOpensFolderAndSocketToTheGroup) {
  TempDir directory;
  const std::string folder = (directory.Path() / "consoles").string();
  setenv("QUORAX_CONSOLE_GROUP", "Yes", 1);
  EXPECT_EQ(OfferFrom("/dev/null", folder, 0660), 0);
  unsetenv("QUORAX_CONSOLE_GROUP");
  EXPECT_EQ(ModeOf(folder), 0750u);
}

TEST(SysopViewOffer, ADoorWithATerminalOfItsOwnKeepsItsView) {
  if (std::system("infocmp xterm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xterm description";
  TempDir directory;
  PseudoTerminal terminal;
  const std::string folder = (directory.Path() / "consoles").string();
  EXPECT_EQ(RunInChild([&] {
              PutOnStandardIo(terminal.SlavePath());
              setenv("TERM", "xterm", 1);
              setenv("QUORAX_CONSOLE_DIR", folder.c_str(), 1);
              PosixDos dos(0, nullptr);
              LocalConsole console;
              dos.OpenSysopView(console, false);
              dos.OfferSysopView(console, {.node = 4, .summary = {}});
              return console.Terminal().PollDescriptor() == STDIN_FILENO ? 0 : 1;
            }),
            0);
  EXPECT_NE(access(folder.c_str(), F_OK), 0);
}

// QUORAX_CONSOLE_DIR at a folder others share, as /tmp is: the door neither offers its view
// there nor changes the folder, and says why.
TEST(SysopViewOffer, ASharedFolderIsLeftAsItIsAndNamedInTheProblem) {
  TempDir directory;
  const std::string folder = (directory.Path() / "shared").string();
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  const std::string problem = "no console can attach: the console folder " + folder +
                              " is open to others (mode 1777, owner " + UserText(::geteuid()) + ")";
  EXPECT_EQ(RunInChild([&] {
              PutOnStandardIo("/dev/null");
              setenv("QUORAX_CONSOLE_DIR", folder.c_str(), 1);
              PosixDos dos(0, nullptr);
              LocalConsole console;
              dos.OpenSysopView(console, true);
              dos.OfferSysopView(console, {.node = 4, .summary = {}});
              if (dos.SysopViewOfferProblem() != problem) return 1;
              return console.Terminal().PollDescriptor() < 0 ? 0 : 2;
            }),
            0);
  EXPECT_EQ(ModeOf(folder), 01777u);
  EXPECT_NE(access((folder + "/node4").c_str(), F_OK), 0);
}

TEST(SysopViewOffer, AFolderThatIsALinkGetsNoSocket) {
  TempDir directory;
  const std::string elsewhere = (directory.Path() / "elsewhere").string();
  ::mkdir(elsewhere.c_str(), 0700);
  const std::string folder = (directory.Path() / "consoles").string();
  ::symlink(elsewhere.c_str(), folder.c_str());
  EXPECT_EQ(OfferFrom("/dev/null", folder, 0), 0);
}

}  // namespace
}  // namespace quorax
