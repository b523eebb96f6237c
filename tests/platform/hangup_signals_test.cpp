#include "platform/hangup_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quorax {
namespace {

class HangupSignalsTest : public ::testing::TestWithParam<int> {
 protected:
  HangupSignalsTest() { InstallHangupSignals(); }
  ~HangupSignalsTest() override { ResetHangupSignalled(); }
};

TEST_P(HangupSignalsTest, TheSignalIsRecordedAndTheProgramLives) {
  ResetHangupSignalled();
  EXPECT_FALSE(HangupSignalled());
  raise(GetParam());
  EXPECT_TRUE(HangupSignalled());
  ResetHangupSignalled();
  EXPECT_FALSE(HangupSignalled());
}

INSTANTIATE_TEST_SUITE_P(Signals, HangupSignalsTest, ::testing::Values(SIGHUP, SIGTERM));

TEST(HangupSignalsPipeTest, WritingToAPipeWithoutReaderIsAnError) {
  InstallHangupSignals();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EQ(write(ends[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(ends[1]);
  EXPECT_FALSE(HangupSignalled());
}

}  // namespace
}  // namespace quorax
