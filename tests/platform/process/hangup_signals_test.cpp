#include "platform/process/hangup_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

// The first look after a quiet wait is spared; a signal that comes just after the wait is
// found by the look after it, and ends the next wait at once.
TEST_P(HangupSignalsTest, ASignalRightAfterAQuietWaitIsNotLost) {
  ResetHangupSignalled();
  EXPECT_EQ(PollOpenToHangup({}, std::chrono::milliseconds(0)), 0);
  raise(GetParam());
  HangupSignalled();
  EXPECT_TRUE(HangupSignalled());

  ResetHangupSignalled();
  EXPECT_EQ(PollOpenToHangup({}, std::chrono::milliseconds(0)), 0);
  raise(GetParam());
  HangupSignalled();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PollOpenToHangup({}, std::chrono::seconds(2)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_TRUE(HangupRecorded());
}

INSTANTIATE_TEST_SUITE_P(Signals, HangupSignalsTest,
                         ::testing::Values(SIGHUP, SIGTERM, SIGINT, SIGQUIT));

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

// In a child, so that the file-size limit stays there: the write past it fails with EFBIG and
// the process lives on.
TEST(HangupSignalsFileSizeTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  char name[] = "/tmp/quorax-fsize-XXXXXX";
  const int file = mkstemp(name);
  ASSERT_GE(file, 0);
  const pid_t child = fork();
  if (child == 0) {
    InstallHangupSignals();
    const rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool failed = write(file, "12345678", 8) == 4 && write(file, "5678", 4) == -1;
    _exit(failed && errno == EFBIG ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(file);
  unlink(name);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace quorax
