// The processor time an idle door costs: a line open on a pseudo-terminal where the caller
// types nothing, waited on the way the door's input loop waits, for ten real seconds.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "bench/caller_pty.h"
#include "bench/clock_seconds.h"
#include "platform/line/posix_serial_port.h"
#include "platform/process/system_clock.h"

namespace {

using std::chrono::milliseconds;

constexpr std::chrono::seconds kIdleTime{10};
constexpr double kGoalSeconds = 0.05;

// The door's idle loop: look for a byte, then sleep until one comes or the second ticks.
void WaitIdle(quorax::SystemClock& clock, quorax::PosixSerialPort& port) {
  const std::array<const quorax::WakeSource*, 1> sources{&port};
  const milliseconds end = clock.Now() + kIdleTime;
  while (clock.Now() < end) {
    if (port.ByteWaiting()) port.ReadByte();
    clock.WaitUntil(std::min(clock.NextWholeSecond(), end), sources);
  }
}

}  // namespace

int main() {
  const int callerEnd = OpenCallerEnd();
  quorax::PosixSerialPort port;
  if (callerEnd < 0 || port.Open(5, 0, false) != 0 || port.CarrierLost()) {
    std::fprintf(stderr, "idle_wait_cpu: no pseudo-terminal line to wait on\n");
    return 1;
  }
  quorax::SystemClock clock;
  const double before = bench::ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
  WaitIdle(clock, port);
  const double used = bench::ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - before;
  std::printf("idle_wait_cpu: %.4f s (goal < %.2f s)\n", used, kGoalSeconds);
  port.Close();
  close(callerEnd);
  return 0;
}
