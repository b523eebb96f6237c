#include "alias/fault_log.h"

#include <gtest/gtest.h>

#include "tests/harness/simulated_clock.h"

namespace quorax {
namespace {

TEST(FaultNumberLine, PutsABlankBeforeACodeThatIsNotNegative) {
  const testing::SimulatedClock clock({.year = 1996, .month = 12, .day = 21, .hour = 10});
  EXPECT_EQ(FaultNumberLine(53, clock), "Error number :  53 on 12-21-1996 at 10:00:00");
  EXPECT_EQ(FaultNumberLine(-5, clock), "Error number : -5 on 12-21-1996 at 10:00:00");
}

}  // namespace
}  // namespace quorax
