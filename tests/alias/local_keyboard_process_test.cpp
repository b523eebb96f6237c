// The sysop's keys typed on the door's own terminal, a tmux pane as a host's pseudo-terminal
// would be, through the built quorax: in a call that only the drop file marks as local they
// run no shell, end nothing and change no minutes, and the caller still creates an alias; with
// the word LOCAL the same keys are the sysop's.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/door/bbs_call.h"
#include "tests/door/drop_file_lines.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/tmux_pane.h"

namespace quorax::testing {
namespace {

struct LocalMark {
  const char* name;
  std::string dropFile;
  std::vector<std::string> lines;
  std::optional<std::size_t> minutesLine;  // index of the minutes left written back
};

void PrintTo(const LocalMark& mark, std::ostream* out) {
  *out << mark.name;
}

bool PaneShows(const TmuxPane& pane, const std::string& text) {
  return Eventually([&] {
    for (const std::string& row : pane.Rows()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  });
}

// The system, a SHELL that leaves a marker when it runs, and quorax started in the pane.
struct PaneCall {
  PaneCall(const LocalMark& mark, const std::string& words)
      : pane(Prepare(directory, mark), "env TERM=tmux-256color SHELL=./shell " +
                                           std::string(QUORAX_PROGRAM) + " quorax.cfg " + words +
                                           "; echo $? >exit-code") {}

  static const TempDir& Prepare(const TempDir& directory, const LocalMark& mark) {
    directory.Write(mark.dropFile, CrLfText(mark.lines));
    directory.Write("quorax.cfg",
                    CrLfText({mark.dropFile, "Springfield BBS", "Jane", "Sysop", "aliases.db",
                              "users.lst", "forbidden.lst", "@bbs.example.org", ""}));
    directory.Write("aliases.db", "");
    directory.Write("users.lst", "");
    directory.Write("forbidden.lst", "root\r\n");
    chmod(directory.Write("shell", "#!/bin/sh\necho ran >shell-ran\n").c_str(), 0755);
    return directory;
  }

  bool Ended() const {
    return Eventually([&] { return directory.Exists("exit-code"); });
  }

  TempDir directory;
  TmuxPane pane;
};

class DropFileLocalProgram : public ::testing::TestWithParam<LocalMark> {};

TEST_P(DropFileLocalProgram, TheSysopsKeysDoNothingAndTheCallerStillGetsAnAlias) {
  if (!CommandSucceeds("infocmp tmux-256color")) GTEST_SKIP() << "no tmux-256color";
  const LocalMark& mark = GetParam();
  PaneCall call(mark, "");
  ASSERT_TRUE(call.pane.Started());
  ASSERT_TRUE(PaneShows(call.pane, "to Continue"));
  call.pane.SendKeys("Enter");
  ASSERT_TRUE(PaneShows(call.pane, "QUIT to quit"));
  call.pane.SendKeys("F5 F8 M-x M-n Up Up Down F10 F9 Home");
  call.pane.SendKeys("-l JS");
  call.pane.SendKeys("Enter");
  ASSERT_TRUE(call.Ended());
  EXPECT_EQ(call.directory.Read("exit-code"), "0\n");
  EXPECT_FALSE(call.directory.Exists("shell-ran"));
  EXPECT_EQ(CrLfLines(call.directory.Read("aliases.db")),
            (std::vector<std::string>{"JS john.smith"}));
  if (mark.minutesLine) {
    // DORINFO1.DEF writes its numbers after a blank.
    std::string minutes = CrLfLines(call.directory.Read(mark.dropFile))[*mark.minutesLine];
    minutes.erase(0, minutes.find_first_not_of(' '));
    EXPECT_TRUE(minutes == "45" || minutes == "44") << minutes;  // a minute may pass
  }
}

// The same keys with the word LOCAL: the shell runs, Down takes five minutes, F8 ends the door.
TEST_P(DropFileLocalProgram, WithTheWordLocalTheSameKeysAreTheSysops) {
  if (!CommandSucceeds("infocmp tmux-256color")) GTEST_SKIP() << "no tmux-256color";
  PaneCall call(GetParam(), "LOCAL");
  ASSERT_TRUE(call.pane.Started());
  ASSERT_TRUE(PaneShows(call.pane, "to Continue"));
  call.pane.SendKeys("Enter");
  ASSERT_TRUE(PaneShows(call.pane, "QUIT to quit"));
  call.pane.SendKeys("F5");
  ASSERT_TRUE(PaneShows(call.pane, "Thanks for waiting"));
  EXPECT_TRUE(call.directory.Exists("shell-ran"));
  call.pane.SendKeys("Enter");
  call.pane.SendKeys("Down");
  EXPECT_TRUE(Eventually([&] {
    const std::vector<std::string> rows = call.pane.Rows();
    return rows.size() >= 25 && rows[24].find("994") != std::string::npos;
  }));
  call.pane.SendKeys("F8");
  ASSERT_TRUE(call.Ended());
  EXPECT_EQ(call.directory.Read("exit-code"), "0\n");
  EXPECT_EQ(call.directory.Read("aliases.db"), "");
}

INSTANTIATE_TEST_SUITE_P(Marks, DropFileLocalProgram,
                         ::testing::Values(LocalMark{"DoorSysCom0", "DOOR.SYS",
                                                     DoorSysOnPort("COM0:"), kDoorSysMinutesLine},
                                           LocalMark{"Door32ConsoleCommType", "DOOR32.SYS",
                                                     Door32SysLines(0, 0), std::nullopt},
                                           LocalMark{"DorInfoCom0", "DORINFO1.DEF",
                                                     DorInfoLines("COM0"), 11}),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace quorax::testing
