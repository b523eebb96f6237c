#include <gtest/gtest.h>

#include <algorithm>

#include "door/call_monitors.h"
#include "door/line_input.h"
#include "platform/platform.h"
#include "tests/door/bbs_call.h"

namespace quorax::testing {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kTenOClock = 36000;
const std::string kTimeoutText = "Keyboard timeout after 5.0 minutes . . .";
const std::string kExpiredText = "Sorry, but your time has expired!";

// A started call with an ANSI caller and the time limits checked.
struct MonitoredCall : AnsiCall {
  using AnsiCall::AnsiCall;

  // -1 when the check returns, else the exit code of the door it ended.
  int Check(int32_t lastKeyTime) {
    return ExitCodeOf([&] { CheckTimeLimits(door, lastKeyTime, door.platform.clock.Snapshot()); });
  }

  bool CallerSaw(const std::string& text) const {
    const std::vector<std::string> rows = CallerRows();
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& row) { return row.find(text) != std::string::npos; });
  }
};

TEST(SecondsSince, CountsAcrossMidnightAndNotBackwards) {
  const struct {
    int32_t earlier;
    int32_t now;
    int32_t seconds;
  } cases[] = {
      {36000, 36301, 301}, {86390, 10, 20},                       // 23:59:50 to 00:00:10
      {86399, 86399, 0},   {0, 86399, 86399}, {36000, 32400, 0},  // the clock set back an hour
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecondsSince(c.earlier, c.now), c.seconds) << c.earlier << " " << c.now;
  }
}

TEST(CheckTimeLimits, TheKeyboardTimesOutAfterMoreThan300Seconds) {
  MonitoredCall quiet;
  EXPECT_EQ(quiet.Check(kTenOClock - 300), -1);
  EXPECT_EQ(quiet.line.Sent(), "");

  MonitoredCall idle;
  EXPECT_EQ(idle.Check(kTenOClock - 301), kExitDoorDone);
  const std::vector<std::string> rows = idle.CallerRows();
  EXPECT_EQ(rows[2], std::string(19, ' ') + kTimeoutText);
  EXPECT_NE(idle.line.Sent().find(kTimeoutText + "\x1b[0m\a"), std::string::npos);
  EXPECT_TRUE(idle.CallerSaw("Thank you for using Quorax"));
  EXPECT_EQ(idle.clock.Now(), DelayLength(3));
  EXPECT_EQ(idle.DoorSysNow()[kDoorSysMinutesLine], "45");
}

TEST(CheckTimeLimits, TheKeyboardTimeoutCountsAcrossMidnight) {
  const int32_t beforeMidnight = 86400 - 121;  // 23:57:59
  MonitoredCall quiet(DateTime{2026, 12, 23, 0, 3, 0});
  EXPECT_EQ(quiet.Check(beforeMidnight + 1), -1);
  MonitoredCall idle(DateTime{2026, 12, 23, 0, 3, 0});
  EXPECT_EQ(idle.Check(beforeMidnight), kExitDoorDone);
  EXPECT_TRUE(idle.CallerSaw(kTimeoutText));
}

TEST(CheckTimeLimits, TheCallerGoesOnWithTwoMinutesAndNotWithOne) {
  MonitoredCall two;
  two.door.state.MinutesLeft = 2;
  EXPECT_EQ(two.Check(kTenOClock), -1);
  for (const int16_t left : {1, 0}) {
    MonitoredCall expired;
    expired.door.state.MinutesLeft = left;
    EXPECT_EQ(expired.Check(kTenOClock), kExitDoorDone);
    EXPECT_EQ(expired.CallerRows()[1], std::string(22, ' ') + kExpiredText);
    EXPECT_TRUE(expired.CallerSaw("Thank you for using Quorax"));
    EXPECT_EQ(expired.clock.Now(), 0ms);
  }
}

TEST(CheckTimeLimits, WhenBothLimitsAreReachedOnlyTheTimeoutIsShown) {
  MonitoredCall call;
  call.door.state.MinutesLeft = 1;
  EXPECT_EQ(call.Check(kTenOClock - 301), kExitDoorDone);
  EXPECT_TRUE(call.CallerSaw(kTimeoutText));
  EXPECT_FALSE(call.CallerSaw(kExpiredText));
}

TEST(CheckTimeLimits, ALastKeyTimeBelowOneBecomesNow) {
  MonitoredCall call;
  int32_t lastKeyTime = 0;
  CheckTimeLimits(call.door, lastKeyTime, call.door.platform.clock.Snapshot());
  EXPECT_EQ(lastKeyTime, kTenOClock);
}

TEST(CheckTimeLimits, AQuietLineIsReopenedAbout50And110SecondsAfterTheLastKey) {
  const struct {
    int32_t idle;
    bool reopened;
  } cases[] = {{49, false},  {50, true},  {55, true},  {56, false},
               {109, false}, {110, true}, {115, true}, {116, false}};
  for (const bool driverMode : {false, true}) {
    for (const auto& c : cases) {
      MonitoredCall call;
      call.door.state.UseFossil = driverMode ? 1 : 0;
      call.door.state.Irq = 5;
      EXPECT_EQ(call.Check(kTenOClock - c.idle), -1);
      EXPECT_EQ(call.line.CloseCount(), c.reopened ? 1 : 0) << c.idle;
      EXPECT_EQ(call.line.OpenCount(), c.reopened ? 2 : 1) << c.idle;
      EXPECT_EQ(call.clock.Now(), c.reopened ? DelayLength(2) : 0ms) << c.idle;
      EXPECT_TRUE(call.line.IsOpen());
      if (c.reopened) {
        EXPECT_EQ(call.line.OpenedInDriverMode(), driverMode);
        EXPECT_EQ(call.line.OpenedIrq(), 5);
      }
    }
  }
}

TEST(CheckTimeLimits, ALocalCallIsNeverReopened) {
  std::vector<std::string> lines = DoorSysLines();
  lines[0] = "COM0:";
  MonitoredCall call({}, lines);
  EXPECT_EQ(call.Check(kTenOClock - 50), -1);
  EXPECT_EQ(call.line.OpenCount(), 0);
}

TEST(CheckTimeLimits, ALineFoundGoneAtTheReopenEndsTheCall) {
  MonitoredCall call;
  call.line.DropCarrierAt(0ms);
  EXPECT_EQ(call.Check(kTenOClock - 50), kExitDoorDone);
  EXPECT_EQ(call.LocalRows()[9], std::string(19, ' ') + "Carrier lost ... Loading Springfield BBS");
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "45");
  EXPECT_FALSE(call.line.IsOpen());
}

TEST(CheckTimeLimits, ADriverGoneAtTheReopenIsReportedAndEndsTheCall) {
  MonitoredCall call;
  call.door.state.UseFossil = 1;
  call.line.SetDriverAnswers(false);
  EXPECT_EQ(call.Check(kTenOClock - 50), kExitDoorDone);
  EXPECT_TRUE(call.CallerSaw(std::string(24, ' ') + "Fossil driver not initialized!"));
  EXPECT_EQ(call.clock.Now(), DelayLength(2) + DelayLength(5));
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "45");
}

TEST(CheckTimeLimits, AnIdleCallerAtThePromptIsTimedOutAlsoAcrossMidnight) {
  for (const DateTime start : {DateTime{}, DateTime{2026, 12, 31, 23, 58, 0}}) {
    MonitoredCall call(start);
    EXPECT_EQ(ExitCodeOf([&] { GetInput(call.door, {.echo = 1}); }), kExitDoorDone);
    EXPECT_TRUE(call.CallerSaw(kTimeoutText));
    // Two quiet spells' worth of re-opens came before.
    EXPECT_GT(call.line.OpenCount(), 3);
    EXPECT_GE(call.clock.Now(), 301s);
    EXPECT_LT(call.clock.Now(), 306s);
  }
}

}  // namespace
}  // namespace quorax::testing
