#include "platform/hangup_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

TEST_P(HangupSignalsTest, TheSignalIsHeldBackUntilAWaitLetsItThrough) {
  raise(GetParam());
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, GetParam()), 1);
  EXPECT_TRUE(HangupSignalled());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PollOpenToHangup({}, std::chrono::seconds(2)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, GetParam()), 0);
  EXPECT_TRUE(HangupSignalled());
}

INSTANTIATE_TEST_SUITE_P(Signals, HangupSignalsTest, ::testing::Values(SIGHUP, SIGTERM));

TEST(PollOpenToHangupTest, ReportsTheReadyEntriesAndTheTimeout) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pollfd entry{ends[0], POLLIN, 0};
  EXPECT_EQ(PollOpenToHangup({&entry, 1}, std::chrono::milliseconds(20)), 0);
  ASSERT_EQ(write(ends[1], "x", 1), 1);
  EXPECT_EQ(PollOpenToHangup({&entry, 1}, std::chrono::seconds(2)), 1);
  EXPECT_TRUE(entry.revents & POLLIN);
  close(ends[0]);
  close(ends[1]);
}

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
