// How soon a hang-up signal ends a wait: a door process waits in SleepSeconds(4) on the real
// clock, the BBS sends SIGHUP, and the time from the signal to the end of the wait is taken,
// as the median of 20 runs.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/clock_seconds.h"
#include "platform/line/posix_serial_port.h"
#include "platform/platform.h"
#include "platform/posix_dos.h"
#include "platform/process/hangup_signals.h"
#include "platform/process/system_clock.h"
#include "platform/view/local_console.h"

namespace {

constexpr int kRuns = 20;
constexpr double kGoalMilliseconds = 10;

// The door: tells the BBS it is about to wait, waits, and reports when the wait ended.
[[noreturn]] void Door(int ready, int ended) {
  quorax::InstallHangupSignals();
  quorax::PosixSerialPort line;
  quorax::LocalConsole console;
  quorax::SystemClock clock;
  quorax::PosixDos dos(0, nullptr);
  quorax::Platform platform{line, console, clock, dos};
  const char mark = 'r';
  if (write(ready, &mark, 1) != 1) _exit(1);
  quorax::SleepSeconds(platform, 4);
  const double end = bench::ClockSeconds(CLOCK_MONOTONIC);
  _exit(write(ended, &end, sizeof end) == sizeof end ? 0 : 1);
}

// One run: the milliseconds from the signal to the end of the door's wait; negative on failure.
double TimeOneHangup() {
  int ready[2];
  int ended[2];
  if (pipe(ready) != 0 || pipe(ended) != 0) return -1;
  const pid_t door = fork();
  if (door == 0) Door(ready[1], ended[1]);
  char mark = 0;
  double end = 0;
  bool ok = read(ready[0], &mark, 1) == 1;
  // Long enough for the door to be inside its wait; a signal sent earlier ends it as fast.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double start = bench::ClockSeconds(CLOCK_MONOTONIC);
  kill(door, SIGHUP);
  ok = ok && read(ended[0], &end, sizeof end) == sizeof end;
  int status = 0;
  waitpid(door, &status, 0);
  for (int descriptor : {ready[0], ready[1], ended[0], ended[1]}) close(descriptor);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? (end - start) * 1e3 : -1;
}

}  // namespace

int main() {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const double time = TimeOneHangup();
    if (time < 0) {
      std::fprintf(stderr, "hangup_wait_end_ms: the door process failed\n");
      return 1;
    }
    times.push_back(time);
  }
  std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
  std::printf("hangup_wait_end_ms: %.3f ms (goal < %.0f ms)\n", times[kRuns / 2],
              kGoalMilliseconds);
  return 0;
}
