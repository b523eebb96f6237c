#include <gtest/gtest.h>

#include "door/line_input.h"
#include "door/terminal_prompts.h"
#include "door/wicker.h"
#include "tests/door/bbs_call.h"

namespace quorax {
namespace {

using namespace std::chrono_literals;
using testing::BbsCall;
using testing::Csi;
using testing::ExitCodeOf;
using testing::kDoorSysMinutesLine;

// A whole call as the alias service makes one: start, terminal probe, a prompt the caller
// answers with a typo corrected, then a hang-up at the next prompt, minutes later.
TEST(DoorCall, ADoorSysCallerTypesEditsHangsUpAndGetsTheMinutesLeftBack) {
  BbsCall call;
  OpenDoor(call.door);
  call.line.Arrive(500ms, Csi("1;1R"));
  DetectTerminal(call.door);
  EXPECT_EQ(call.door.caller.AnsiTerminal, -1);

  call.line.Arrive(call.clock.Now() + 3s, "Jx\x7fS\r");
  GetInput(call.door, {.maxLength = 10,
                       .echoColor = 14,
                       .prompt = "Your |alias|: ",
                       .promptColor = 11,
                       .promptRow = 5,
                       .promptCol = 1,
                       .echo = 1});
  EXPECT_EQ(call.door.state.InputLine, "JS");
  EXPECT_EQ(call.CallerRows()[4], "Your alias: JS");
  EXPECT_EQ(call.LocalRows()[4], "Your alias: JS");

  // 10:04:10: the status line last counted the minutes at 10:04:00.
  call.line.DropCarrierAt(250s);
  EXPECT_EQ(ExitCodeOf([&] { GetInput(call.door, {.prompt = "More? ", .echo = 1}); }),
            kExitDoorDone);
  EXPECT_EQ(call.clock.TimeText(), "10:04:10");
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "41");
  EXPECT_EQ(call.DoorSysNow()[9], "JOHN SMITH");
  EXPECT_EQ(call.LocalRows()[9], std::string(19, ' ') + "Carrier lost ... Loading Springfield BBS");
  // The quiet spell at the second prompt had the line re-opened.
  EXPECT_GT(call.line.OpenCount(), 1);
  EXPECT_FALSE(call.line.IsOpen());
}

}  // namespace
}  // namespace quorax
