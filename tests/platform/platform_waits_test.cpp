#include "platform/platform.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "tests/harness/test_platform.h"

namespace quorax {
namespace {

using std::chrono::milliseconds;
using testing::DateTime;
using testing::TestPlatform;

TEST(SimulatedClock, GivesTheDateAndTimeTexts) {
  testing::SimulatedClock clock(DateTime{1996, 3, 1, 14, 32, 5});
  EXPECT_EQ(clock.DateText(), "03-01-1996");
  EXPECT_EQ(clock.TimeText(), "14:32:05");
  EXPECT_EQ(TimeOfDaySeconds(clock), 14 * 3600 + 32 * 60 + 5);
  EXPECT_EQ(MinuteOfDay(clock), 872);
}

TEST(SimulatedClock, GivesDateAndTimeOfOneMomentOnEachSideOfMidnight) {
  testing::SimulatedClock clock(DateTime{1999, 12, 31, 23, 59, 59});
  clock.Advance(milliseconds(999));
  EXPECT_EQ(clock.Snapshot(), (LocalTime{"12-31-1999", "23:59:59", 86399, 1439}));
  clock.Advance(milliseconds(1));
  EXPECT_EQ(clock.Snapshot(), (LocalTime{"01-01-2000", "00:00:00", 0, 0}));
}

TEST(SimulatedClock, RollsOverMidnightIntoTheNextDate) {
  testing::SimulatedClock clock(DateTime{1999, 12, 31, 23, 59, 59});
  clock.Advance(milliseconds(2500));
  EXPECT_EQ(clock.DateText(), "01-01-2000");
  EXPECT_EQ(clock.TimeText(), "00:00:01");
  EXPECT_EQ(TimeOfDaySeconds(clock), 1);
}

TEST(DelaySeconds, WaitsEighteenTicksASecondAndIgnoresKeys) {
  TestPlatform test;
  test.keys.Press(milliseconds(100), "x");
  DelaySeconds(test.platform, 3);
  EXPECT_EQ(test.clock.Now(), DelayLength(3));
  EXPECT_EQ(DelayLength(1), milliseconds(988));
  DelaySeconds(test.platform, 0);
  EXPECT_EQ(test.clock.Now(), DelayLength(3));
}

TEST(SleepSeconds, EndsEarlyWhenALocalKeyIsPressed) {
  TestPlatform test;
  test.keys.Press(milliseconds(1200), "x");
  SleepSeconds(test.platform, 4);
  EXPECT_EQ(test.clock.Now(), milliseconds(1200));
  EXPECT_EQ(test.console.ReadLocalKey(), "x");
  SleepSeconds(test.platform, 2);
  EXPECT_EQ(test.clock.Now(), milliseconds(3200));
}

TEST(WaitForActivity, WakesForTheCallerTheSysopOrTheNextSecond) {
  TestPlatform test(DateTime{2026, 12, 22, 10, 0, 0});
  test.line.Open(1, 0, false);
  test.line.Arrive(milliseconds(400), "A");
  test.keys.Press(milliseconds(1700), "k");

  WaitForActivity(test.platform);
  EXPECT_EQ(test.clock.Now(), milliseconds(400));
  EXPECT_TRUE(test.line.ByteWaiting());
  EXPECT_EQ(test.line.ReadByte(), 'A');

  WaitForActivity(test.platform);
  EXPECT_EQ(test.clock.Now(), milliseconds(1000));
  WaitForActivity(test.platform);
  EXPECT_EQ(test.clock.Now(), milliseconds(1700));
  EXPECT_EQ(test.console.ReadLocalKey(), "k");
  WaitForActivity(test.platform);
  EXPECT_EQ(test.clock.Now(), milliseconds(2000));
}

struct HungUpWaitCase {
  const char* name;
  void (*wait)(Platform&);
};

class HungUpWaitTest : public ::testing::TestWithParam<HungUpWaitCase> {};

TEST_P(HungUpWaitTest, ReturnsWithoutWaitingOnceAHangupSignalCame) {
  TestPlatform test;
  test.line.Open(1, 0, false);
  test.line.Arrive(milliseconds(3000), "A");
  test.dos.hangupSignalled = true;
  GetParam().wait(test.platform);
  EXPECT_EQ(test.clock.Now(), milliseconds(0));
  EXPECT_EQ(test.clock.WaitCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, HungUpWaitTest,
    ::testing::Values(HungUpWaitCase{"Activity", WaitForActivity},
                      HungUpWaitCase{"Delay", [](Platform& p) { DelaySeconds(p, 4); }},
                      HungUpWaitCase{"Sleep", [](Platform& p) { SleepSeconds(p, 4); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SimulatedClock, AWaitEndsAtOnceForInputASourceHolds) {
  testing::SimulatedClock clock;
  struct HeldInput final : WakeSource {
    bool InputHeld() const override { return true; }
    std::optional<milliseconds> NextArrival() const override { return milliseconds(900); }
  } held;
  const std::array<const WakeSource*, 1> sources{&held};
  clock.WaitUntil(milliseconds(5000), sources);
  EXPECT_EQ(clock.Now(), milliseconds(0));
}

TEST(ScriptedLine, CapturesSentBytesAndDropsCarrierOnCue) {
  TestPlatform test;
  EXPECT_FALSE(test.line.CarrierLost());
  EXPECT_EQ(test.line.Open(2, 0, true), kDriverAnswered);
  test.line.DropCarrierAt(milliseconds(500));
  test.line.SendText("Hello");
  EXPECT_EQ(test.line.Sent(), "Hello");
  EXPECT_EQ(test.line.ReadByte(), 0);

  test.clock.Advance(milliseconds(500));
  EXPECT_TRUE(test.line.CarrierLost());
  EXPECT_FALSE(test.line.CarrierLossNoticed());
  test.line.SendText(" there");
  EXPECT_EQ(test.line.Sent(), "Hello");
  EXPECT_TRUE(test.line.CarrierLossNoticed());

  test.line.Close();
  test.line.Close();
  EXPECT_EQ(test.line.CloseCount(), 1);
  EXPECT_FALSE(test.line.CarrierLost());
}

TEST(ScriptedLine, CarrierDropEndsOneWaitThenTimeMovesOn) {
  TestPlatform test;
  test.line.Open(1, 0, false);
  test.line.DropCarrierAt(milliseconds(2500));
  WaitForActivity(test.platform);
  WaitForActivity(test.platform);
  WaitForActivity(test.platform);
  EXPECT_EQ(test.clock.Now(), milliseconds(2500));
  EXPECT_TRUE(test.line.CarrierLost());
  // A dropped line does not wake every later wait, as a hung-up device stops doing once seen.
  WaitForActivity(test.platform);
  EXPECT_EQ(test.clock.Now(), milliseconds(3000));
}

TEST(ScriptedLine, FlushDiscardsOnlyWhatHasArrived) {
  TestPlatform test;
  test.line.Open(1, 0, false);
  test.line.Arrive(milliseconds(0), "ab");
  test.line.Arrive(milliseconds(900), "c");
  test.line.FlushInput();
  EXPECT_FALSE(test.line.ByteWaiting());
  test.clock.Advance(milliseconds(900));
  EXPECT_EQ(test.line.ReadByte(), 'c');
}

}  // namespace
}  // namespace quorax
