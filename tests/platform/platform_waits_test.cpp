#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/test_platform.h"

namespace quorax {
namespace {

using std::chrono::milliseconds;
using testing::DateTime;
using testing::TestPlatform;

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

void PrintTo(const HungUpWaitCase& c, std::ostream* out) {
  *out << c.name;
}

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

}  // namespace
}  // namespace quorax
