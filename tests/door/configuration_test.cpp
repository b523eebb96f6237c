#include "door/configuration.h"

#include <gtest/gtest.h>

#include "platform/process/failure.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/fake_dos.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/text_lines.h"

namespace quorax {
namespace {

using testing::CrLfText;
using testing::FailureOf;
using testing::FakeDos;
using testing::TempDir;

TEST(ExpandEnvironmentTokens, ReplacesTheFirstOfEachTokenInAnyCaseKeepingThePathsCase) {
  FakeDos dos;
  dos.environment = {{"PCBDIR", "/bbs/Node1/"}, {"PCBNODE", "3"}, {"WCNODEID", "7"}};
  const struct {
    const char* path;
    const char* expanded;
  } cases[] = {
      {"%PCBDIR%PCBOARD.SYS", "/bbs/Node1/PCBOARD.SYS"},
      {"%pcbdir%door.sys", "/bbs/Node1/door.sys"},
      {"%PCBDRIVE%%PCBDIR%Door.Sys", "/bbs/Node1/Door.Sys"},
      {"/bbs/n%PCBNODE%/w%wcnodeid%/DORINFO%PCBNODE%.DEF", "/bbs/n3/w7/DORINFO%PCBNODE%.DEF"},
      {"/bbs/DOOR.SYS", "/bbs/DOOR.SYS"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEnvironmentTokens(c.path, dos), c.expanded);
}

TEST(ReadConfiguration, TakesTheFirstFourLinesTrimmedAndTheGtUserLinesWhenPresent) {
  TempDir directory;
  FakeDos dos;
  directory.Write("four.cfg", CrLfText({"  /bbs/DOOR.SYS ", " Springfield BBS", "Jane ", "Sysop"}));
  const FrameworkConfiguration four = ReadConfiguration("four.cfg", dos);
  EXPECT_EQ(four.dropFilePath, "/bbs/DOOR.SYS");
  EXPECT_EQ(four.bbsName, "Springfield BBS");
  EXPECT_EQ(four.sysopFirstName, "Jane");
  EXPECT_EQ(four.sysopLastName, "Sysop");
  EXPECT_FALSE(four.gtUser.comPortLine);
  EXPECT_FALSE(four.gtUser.nodeLine);

  directory.Write("six.cfg", CrLfText({"GTUSER.BBS", "BBS", "Jane", "Sysop", " 2 ", "5", "x"}));
  const FrameworkConfiguration six = ReadConfiguration("six.cfg", dos);
  EXPECT_EQ(six.gtUser.comPortLine, "2");
  EXPECT_EQ(six.gtUser.nodeLine, "5");
}

TEST(ReadConfiguration, AMissingOrShortFileFails) {
  TempDir directory;
  FakeDos dos;
  EXPECT_EQ(FailureOf([&] { ReadConfiguration("missing.cfg", dos); }).code,
            failure_code::kFileNotFound);
  directory.Write("short.cfg", CrLfText({"DOOR.SYS", "BBS", "Jane"}));
  EXPECT_EQ(FailureOf([&] { ReadConfiguration("short.cfg", dos); }).code,
            failure_code::kInputPastEnd);
}

TEST(ReadConfiguration, FindsTheFileWhateverTheLetterCaseOfItsName) {
  TempDir directory;
  FakeDos dos;
  directory.Write("QUORAX.CFG", CrLfText({"DOOR.SYS", "BBS", "Jane", "Sysop"}));
  EXPECT_EQ(ReadConfiguration("quorax.cfg", dos).bbsName, "BBS");
}

}  // namespace
}  // namespace quorax
