// What the door records in the system log, and keeps for the sysop's terminal, when start-up,
// a framework step or the caller's line fails: the file as the door used it, the system's
// reason and the failure number, with the node once the drop file has given it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door/wicker.h"
#include "terminal/text.h"
#include "tests/door/bbs_call.h"

namespace quorax {
namespace {

using testing::BbsCall;
using testing::CrLfText;
using testing::DoorSysLines;
using testing::ExitCodeOf;

struct TroubleCase {
  const char* name;
  std::function<void(BbsCall&)> arrange;
  int exitCode;
  std::string record;
};

void PrintTo(const TroubleCase& c, std::ostream* out) {
  *out << c.name;
}

class TroubleRecord : public ::testing::TestWithParam<TroubleCase> {};

TEST_P(TroubleRecord, NamesWhatFailedOnceInTheLogAndForTheSysop) {
  BbsCall call;
  GetParam().arrange(call);
  EXPECT_EQ(ExitCodeOf([&] { OpenDoor(call.door); }), GetParam().exitCode);
  EXPECT_EQ(call.log.Texts(LogFacility::kDoor), std::vector<std::string>{GetParam().record});
  EXPECT_EQ(call.log.Texts(LogFacility::kMail), std::vector<std::string>{});
  EXPECT_EQ(call.door.TroubleLines, std::vector<std::string>{GetParam().record});
}

std::vector<TroubleCase> TroubleCases() {
  const auto commandLine = [](std::string line) {
    return [line](BbsCall& call) { call.dos.commandLine = line; };
  };
  return {
      {"ConfigurationInAMissingFolder", commandLine("nowhere/quorax.cfg /FD"), kExitDoorFailed,
       "nowhere/quorax.cfg: No such file or directory (failure 76, Path not found)"},
      {"ShortConfiguration",
       [](BbsCall& call) {
         call.directory.Write("short.cfg", CrLfText({"DOOR.SYS", "BBS", "Jane"}));
         call.dos.commandLine = "short.cfg";
       },
       kExitDoorFailed, "short.cfg: fewer than 4 lines (failure 62, Input Past End)"},
      {"DropFileAfterItsTokens",
       [](BbsCall& call) {
         call.WriteConfiguration("node%PCBNODE%/DOOR.SYS");
         call.dos.environment["PCBNODE"] = "3";
       },
       kExitDoorFailed,
       "node3/DOOR.SYS: No such file or directory (failure 53, File not found, at line 30)"},
      {"NoConfiguration", commandLine("/FD"), kExitDoorFailed,
       "No Configuration file has been specified! (the first word of the command line names "
       "it; quorax --help shows the usage)"},
      {"DropFileOfNoKnownKind", [](BbsCall& call) { call.WriteConfiguration("/bbs/CHAIN.TXT"); },
       kExitDoorFailed,
       "quorax.cfg: line 1 names the drop file /bbs/CHAIN.TXT, whose name is none the door reads "
       "(PCBOARD.SYS, USERS.SYS, DOOR.SYS, CALLINFO.BBS, DORINFOx.DEF, SFDOORS.DAT, "
       "USERINFO.DAT, GTUSER.BBS, TRIBBS.SYS, DOOR32.SYS)"},
      {"SerialDeviceThatWillNotOpen",
       [](BbsCall& call) {
         call.line.FailOpening(
             Failure{failure_code::kFileNotFound, 0, "/dev/ttyNOPE", "No such file or directory"});
       },
       kExitDoorDone,
       "node 1: Fossil driver not initialized: serial port COM2 /dev/ttyNOPE: No such file or "
       "directory (failure 53, File not found)"},
      {"DriverThatDoesNotAnswer",
       [](BbsCall& call) {
         call.dos.commandLine = "quorax.cfg /FD";
         call.line.FailOpening(Failure{failure_code::kDeviceUnavailable, 0,
                                       "standard input and output", "not both open for the call"});
       },
       kExitDoorDone,
       "node 1: Fossil driver not initialized: standard input and output: not both open for the "
       "call (failure 68, Device unavailable)"},
      {"LocalRunWithoutAUsableTerminal",
       [](BbsCall& call) {
         call.dos.commandLine = "quorax.cfg LOCAL";
         call.dos.sysopViewProblem = "TERM is not set";
       },
       kExitDoorFailed, "a local run needs the sysop's terminal: TERM is not set"},
  };
}

INSTANTIATE_TEST_SUITE_P(Troubles, TroubleRecord, ::testing::ValuesIn(TroubleCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// The sysop reads which device would not open and why; the call then ends as one whose driver
// is missing (the drop file written back, exit 0), never as a lost carrier.
TEST(SerialDevice, ThatWillNotOpenIsShownToTheSysopAndEndsAsAMissingDriver) {
  BbsCall call;
  call.line.FailOpening(
      Failure{failure_code::kFileNotFound, 0, "/dev/ttyNOPE", "No such file or directory"});
  EXPECT_EQ(ExitCodeOf([&] { OpenDoor(call.door); }), kExitDoorDone);
  EXPECT_EQ(call.DoorSysNow()[testing::kDoorSysMinutesLine], "45");
  EXPECT_EQ(call.line.OpenCount(), 1);
  EXPECT_FALSE(call.line.IsOpen());
  const std::vector<std::string> rows = call.LocalRows();
  for (const std::string& row : rows) EXPECT_EQ(row.find("Carrier lost"), std::string::npos);
  EXPECT_EQ(rows[9], std::string(24, ' ') + "Fossil driver not initialized!");
}

TEST(SerialDevice, ThatWillNotOpenIsNamedLongEnoughToRead) {
  BbsCall call;
  call.line.FailOpening(
      Failure{failure_code::kFileNotFound, 0, "/dev/ttyNOPE", "No such file or directory"});
  std::vector<std::string> deviceNotice;
  call.keys.whenShown = [&](const ScreenBuffer& screen) {
    if (screen.RowText(21).find("/dev/ttyNOPE") != std::string::npos) {
      deviceNotice = {TrimRight(screen.RowText(20)), TrimRight(screen.RowText(21))};
    }
  };
  ExitCodeOf([&] { OpenDoor(call.door); });
  EXPECT_EQ(deviceNotice, (std::vector<std::string>{
                              std::string(19, ' ') + "Cannot open the serial port COM2",
                              std::string(19, ' ') + "/dev/ttyNOPE: No such file or directory"}));
  // Eight seconds to read it, then the missing driver's five.
  EXPECT_EQ(call.clock.Now(), std::chrono::seconds(8) + DelayLength(5));
}

}  // namespace
}  // namespace quorax
