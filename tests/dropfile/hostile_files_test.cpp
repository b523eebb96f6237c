// Things that can stand at a drop file's name without being a drop file: each is refused at
// once with the same failure, never read without end and never waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dropfile/getsys.h"
#include "platform/files/files.h"
#include "platform/process/failure.h"
#include "tests/dropfile/pcboard_fixtures.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/test_platform.h"

namespace quorax::testing {
namespace {

enum class Hostile { kFifo, kEndlessDevice, kDirectory, kOversize };

const char* NameOf(Hostile hostile) {
  switch (hostile) {
    case Hostile::kFifo:
      return "FIFO";
    case Hostile::kEndlessDevice:
      return "/dev/zero";
    case Hostile::kDirectory:
      return "directory";
    case Hostile::kOversize:
      return "2 MiB file";
  }
  return "";
}

// Puts the hostile thing at `name` in the working directory, in place of what was there.
void PutHostile(const TempDir& directory, const std::string& name, Hostile hostile) {
  std::filesystem::remove(name);
  switch (hostile) {
    case Hostile::kFifo:
      ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
      break;
    case Hostile::kEndlessDevice:
      std::filesystem::create_symlink("/dev/zero", name);
      break;
    case Hostile::kDirectory:
      std::filesystem::create_directory(name);
      break;
    case Hostile::kOversize:
      directory.Write(name, std::string(2 * kMaxReadFileSize, '1'));
      break;
  }
}

// Every file a call of any kind reads, each valid, in the session's directory.
void WriteEveryDropFile(PcboardCall& call) {
  const TempDir& directory = call.session.directory;
  directory.Write("PCBOARD.SYS", TypicalPcbSys().Bytes());
  directory.Write("PCBOARD.DAT", PcbDat(call.Path("USERS")));
  directory.Write("USERS", TypicalUsersFile());
  directory.Write("USERS.SYS", TypicalUsersSys().Bytes());
  for (const char* name :
       {"DOOR.SYS", "USERINFO.DAT", "CALLINFO.BBS", "DORINFO1.DEF", "SFDOORS.DAT", "TRIBBS.SYS"}) {
    directory.Write(name, "JOHN SMITH\r\nCOM1:\r\n");
  }
  directory.Write("GTUSER.BBS", "A JOHN SMITH X 2400,2400 ANSI 01/01/96 60 45 X X 10:00\r\n");
}

struct HostileCase {
  const char* dropFile;  // the drop file the configuration names
  const char* hostile;   // the file the call reads that is not a file
  std::vector<Hostile> kinds;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << c.dropFile << " reading " << c.hostile;
}

const std::vector<Hostile> kEveryKind{Hostile::kFifo, Hostile::kEndlessDevice, Hostile::kDirectory,
                                      Hostile::kOversize};
// A users file holds a record for every caller of the BBS and may be large; only its record
// is read.
const std::vector<Hostile> kNotAFile{Hostile::kFifo, Hostile::kEndlessDevice, Hostile::kDirectory};

// The test name: the drop file, then the file that is not one.
std::string CaseName(const ::testing::TestParamInfo<HostileCase>& parameter) {
  std::string name = std::string(parameter.param.dropFile) + "_" + parameter.param.hostile;
  for (char& character : name) {
    if (character == '.') character = '_';
  }
  return name;
}

class HostileFileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFileTest, IsRefusedAsAPathFileAccessError) {
  const HostileCase& c = GetParam();
  for (const Hostile hostile : c.kinds) {
    SCOPED_TRACE(NameOf(hostile));
    PcboardCall call;
    WriteEveryDropFile(call);
    PutHostile(call.session.directory, c.hostile, hostile);
    call.caller.DropFilePath = call.Path(c.dropFile);
    const Failure failure =
        FailureOf([&] { RunDropFileReader(call.session.door, DropFileKindOf(c.dropFile), {}); });
    EXPECT_EQ(failure.code, failure_code::kPathFileAccessError);
    EXPECT_EQ(failure.line, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest,
                         ::testing::Values(HostileCase{"DOOR.SYS", "DOOR.SYS", kEveryKind},
                                           HostileCase{"USERINFO.DAT", "USERINFO.DAT", kEveryKind},
                                           HostileCase{"USERINFO.DAT", "DOOR.SYS", kEveryKind},
                                           HostileCase{"CALLINFO.BBS", "CALLINFO.BBS", kEveryKind},
                                           HostileCase{"DORINFO1.DEF", "DORINFO1.DEF", kEveryKind},
                                           HostileCase{"SFDOORS.DAT", "SFDOORS.DAT", kEveryKind},
                                           HostileCase{"TRIBBS.SYS", "TRIBBS.SYS", kEveryKind},
                                           HostileCase{"GTUSER.BBS", "GTUSER.BBS", kEveryKind},
                                           HostileCase{"PCBOARD.SYS", "PCBOARD.SYS", kEveryKind},
                                           HostileCase{"PCBOARD.SYS", "PCBOARD.DAT", kEveryKind},
                                           HostileCase{"PCBOARD.SYS", "USERS", kNotAFile},
                                           HostileCase{"USERS.SYS", "USERS.SYS", kEveryKind},
                                           HostileCase{"USERS.SYS", "PCBOARD.SYS", kNotAFile},
                                           HostileCase{"USERS.SYS", "PCBOARD.DAT", kEveryKind},
                                           HostileCase{"USERS.SYS", "USERS", kNotAFile}),
                         CaseName);

TEST(HostileFile, EndsTheDoorThroughTheFailureReport) {
  TestSession session;
  std::filesystem::create_symlink("/dev/zero", "DOOR.SYS");
  session.door.caller.DropFilePath = "DOOR.SYS";
  try {
    ReadDropFile(session.door, DropFileKind::kDoorSys, {});
    FAIL() << "the door went on";
  } catch (const DoorEnded& ended) {
    EXPECT_EQ(ended.exitCode, kExitDoorFailed);
  }
  EXPECT_NE(session.directory.Read("WICKER.ERR").find("ERROR #  75 "), std::string::npos);
  EXPECT_TRUE(session.line.Sent().empty());
}

// The oversize rule is for the drop files; the caller's record of a users file far larger
// than that is read as any other.
TEST(HostileFile, ALargeUsersFileIsReadByRecord) {
  PcboardCall call;
  WriteEveryDropFile(call);
  constexpr int16_t kRecord = 6000;  // 2.4 MB into the file
  call.caller.DropFilePath = call.session.directory.Write(
      "PCBOARD.SYS", Patched(TypicalPcbSys().Bytes(), 23, Int16Bytes(kRecord)));
  call.session.directory.Write("USERS",
                               std::string((kRecord - 1) * 400, ' ') + TypicalUserRecord().Bytes());
  RunDropFileReader(call.session.door, DropFileKind::kPcboardSys, {});
  EXPECT_EQ(call.caller.UserRecord, kRecord);
  EXPECT_EQ(call.caller.City, "DALLAS, TX");
}

}  // namespace
}  // namespace quorax::testing
