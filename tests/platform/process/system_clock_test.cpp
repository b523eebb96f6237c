#include "platform/process/system_clock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <ctime>
#include <thread>
#include <type_traits>

#include "platform/line/posix_serial_port.h"
#include "platform/platform.h"
#include "platform/posix_dos.h"
#include "platform/process/hangup_signals.h"
#include "platform/view/local_console.h"

namespace quorax {
namespace {

using std::chrono::milliseconds;

// The local time formatted by the C library, to compare the clock's texts with.
std::string Formatted(const char* format, std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

std::time_t WallSecond() {
  return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

// A reading taken between two readings of the wall clock that fell within the same second.
template <typename Read>
std::pair<std::invoke_result_t<Read>, std::time_t> StableReading(Read read) {
  while (true) {
    const std::time_t before = WallSecond();
    auto reading = read();
    if (WallSecond() == before) return {reading, before};
  }
}

TEST(SystemClockTest, DateTextIsMonthDayYear) {
  const SystemClock clock;
  const auto [text, moment] = StableReading([&] { return clock.DateText(); });
  EXPECT_EQ(text, Formatted("%m-%d-%Y", moment));
  EXPECT_EQ(text.size(), 10u);
}

TEST(SystemClockTest, TimeTextIsTwentyFourHourTime) {
  const SystemClock clock;
  const auto [text, moment] = StableReading([&] { return clock.TimeText(); });
  EXPECT_EQ(text, Formatted("%H:%M:%S", moment));
}

TEST(SystemClockTest, ASnapshotGivesEveryPartOfOneMoment) {
  const SystemClock clock;
  const auto [now, moment] = StableReading([&] { return clock.Snapshot(); });
  std::tm local{};
  localtime_r(&moment, &local);
  EXPECT_EQ(now, (LocalTime{Formatted("%m-%d-%Y", moment), Formatted("%H:%M:%S", moment),
                            local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec,
                            static_cast<int16_t>(local.tm_hour * 60 + local.tm_min)}));
}

struct LocalTimeCase {
  CivilTime civil;
  LocalTime reading;
};

void PrintTo(const LocalTimeCase& c, std::ostream* out) {
  *out << c.reading.dateText << ' ' << c.reading.timeText;
}

class LocalTimeOfTest : public ::testing::TestWithParam<LocalTimeCase> {};

TEST_P(LocalTimeOfTest, WritesTheTextsAndCountsOfOneMoment) {
  EXPECT_EQ(LocalTimeOf(GetParam().civil), GetParam().reading);
}

INSTANTIATE_TEST_SUITE_P(Moments, LocalTimeOfTest,
                         ::testing::Values(LocalTimeCase{{2026, 1, 2, 0, 0, 0},
                                                         {"01-02-2026", "00:00:00", 0, 0}},
                                           LocalTimeCase{{1996, 3, 1, 14, 32, 5},
                                                         {"03-01-1996", "14:32:05", 52325, 872}},
                                           LocalTimeCase{{1999, 12, 31, 23, 59, 59},
                                                         {"12-31-1999", "23:59:59", 86399, 1439}}));

TEST(SystemClockTest, NextWholeSecondIsWhenTheTimeOfDayTicks) {
  const SystemClock clock;
  // Measured again when the process was held up between the readings.
  for (int tries = 0; tries < 100; ++tries) {
    const auto before = std::chrono::steady_clock::now();
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const auto now = clock.Now();
    const auto next = clock.NextWholeSecond();
    if (std::chrono::steady_clock::now() - before > milliseconds(1)) continue;
    const auto intoSecond =
        std::chrono::floor<milliseconds>(wall) - std::chrono::floor<std::chrono::seconds>(wall);
    EXPECT_GT(next, now);
    EXPECT_LE(next - now, milliseconds(1001));
    EXPECT_NEAR(static_cast<double>((next - now).count()),
                static_cast<double>((milliseconds(1000) - intoSecond).count()), 3.0);
    return;
  }
  GTEST_SKIP() << "the process was never left alone for a millisecond";
}

// A wake source on one descriptor, such as a pipe's reading end.
class DescriptorSource final : public WakeSource {
 public:
  explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}
  int PollDescriptor() const override { return descriptor_; }

 private:
  int descriptor_;
};

// A pipe whose reading end a wait watches.
struct Pipe {
  Pipe() {
    if (pipe(ends) != 0) throw std::runtime_error("no pipe");
  }
  ~Pipe() {
    close(ends[0]);
    close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

class SystemClockWaitTest : public ::testing::Test {
 protected:
  milliseconds Elapsed(milliseconds since) const { return clock_.Now() - since; }

  SystemClock clock_;
  Pipe pipe_;
  DescriptorSource line_{pipe_.ends[0]};
  DescriptorSource none_{-1};
};

TEST_F(SystemClockWaitTest, ReturnsWhenASourceBecomesReadable) {
  const auto start = clock_.Now();
  std::thread caller([&] {
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(write(pipe_.ends[1], "x", 1), 1);
  });
  const std::array<const WakeSource*, 2> sources{&none_, &line_};
  clock_.WaitUntil(start + milliseconds(2000), sources);
  caller.join();
  EXPECT_GE(Elapsed(start), milliseconds(15));
  EXPECT_LT(Elapsed(start), milliseconds(1000));
}

TEST_F(SystemClockWaitTest, ReturnsAtTheDeadlineWhenNothingArrives) {
  const auto deadline = clock_.Now() + milliseconds(30);
  const std::array<const WakeSource*, 2> sources{&none_, &line_};
  clock_.WaitUntil(deadline, sources);
  EXPECT_GE(clock_.Now(), deadline);
  EXPECT_LT(clock_.Now(), deadline + milliseconds(500));
}

TEST_F(SystemClockWaitTest, APassedDeadlineReturnsAtOnce) {
  const auto start = clock_.Now();
  clock_.WaitUntil(start - milliseconds(5), {});
  EXPECT_LT(Elapsed(start), milliseconds(50));
}

// A keyboard that has already read a key off its terminal holds it where poll cannot see it.
class HeldInputSource final : public WakeSource {
 public:
  int PollDescriptor() const override { return -1; }
  bool InputHeld() const override { return true; }
};

TEST_F(SystemClockWaitTest, InputASourceAlreadyHoldsEndsTheWaitAtOnce) {
  const HeldInputSource keys;
  const std::array<const WakeSource*, 2> sources{&line_, &keys};
  const auto start = clock_.Now();
  clock_.WaitUntil(start + milliseconds(2000), sources);
  EXPECT_LT(Elapsed(start), milliseconds(50));
}

TEST_F(SystemClockWaitTest, AHangupSignalEndsTheWait) {
  InstallHangupSignals();
  const pthread_t door = pthread_self();
  std::atomic<bool> woken{false};
  // Signals until the wait has ended, so one sent before the wait began cannot be missed.
  std::thread bbs([&] {
    while (!woken) {
      std::this_thread::sleep_for(milliseconds(10));
      pthread_kill(door, SIGHUP);
    }
  });
  const auto start = clock_.Now();
  clock_.WaitUntil(start + milliseconds(2000), {});
  woken = true;
  bbs.join();
  EXPECT_LT(Elapsed(start), milliseconds(1000));
  EXPECT_TRUE(HangupSignalled());
  ResetHangupSignalled();
}

TEST_F(SystemClockWaitTest, AHangupSignalThatCameBeforeTheWaitEndsItAtOnce) {
  InstallHangupSignals();
  raise(SIGTERM);
  const auto start = clock_.Now();
  clock_.WaitUntil(start + milliseconds(2000), {});
  EXPECT_LT(Elapsed(start), milliseconds(500));
  // Once handled, the signal keeps ending waits.
  clock_.WaitUntil(clock_.Now() + milliseconds(2000), {});
  EXPECT_LT(Elapsed(start), milliseconds(1000));
  EXPECT_TRUE(HangupSignalled());
  ResetHangupSignalled();
}

// The platform the program runs on, without a line or a sysop's view.
struct RealPlatform {
  PosixSerialPort line;
  LocalConsole console;
  SystemClock clock;
  PosixDos dos{0, nullptr};
  Platform platform{line, console, clock, dos};
};

struct SignalledWaitCase {
  const char* name;
  int signal;
  void (*wait)(Platform&, int);
};

void PrintTo(const SignalledWaitCase& c, std::ostream* out) {
  *out << c.name;
}

class SignalledWaitTest : public ::testing::TestWithParam<SignalledWaitCase> {};

TEST_P(SignalledWaitTest, EndsAtOnceAtAHangupSignal) {
  InstallHangupSignals();
  RealPlatform real;
  const pthread_t door = pthread_self();
  std::atomic<bool> woken{false};
  std::thread bbs([&] {
    while (!woken) {
      std::this_thread::sleep_for(milliseconds(10));
      pthread_kill(door, GetParam().signal);
    }
  });
  const auto start = real.clock.Now();
  GetParam().wait(real.platform, 3);
  woken = true;
  bbs.join();
  EXPECT_LT(real.clock.Now() - start, milliseconds(1000));
  ResetHangupSignalled();
}

INSTANTIATE_TEST_SUITE_P(Waits, SignalledWaitTest,
                         ::testing::Values(SignalledWaitCase{"Delay", SIGHUP, DelaySeconds},
                                           SignalledWaitCase{"Sleep", SIGTERM, SleepSeconds}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorax
