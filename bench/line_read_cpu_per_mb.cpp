// The processor time the door spends taking a caller's paste off the line: 1 MiB typed into a
// pseudo-terminal and read through the termios line byte by byte, the way the input loop
// reads, waiting whenever nothing is there.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/caller_pty.h"
#include "bench/clock_seconds.h"
#include "platform/line/posix_serial_port.h"
#include "platform/process/system_clock.h"

namespace {

constexpr std::size_t kPasteBytes = 1 << 20;
constexpr double kGoalSeconds = 0.05;

// The caller pastes letters only: XON and XOFF would be taken as flow control.
void Paste(int callerEnd) {
  std::string chunk(4096, ' ');
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('a' + i % 26);
  for (std::size_t sent = 0; sent < kPasteBytes;) {
    const ssize_t written = write(callerEnd, chunk.data(), chunk.size());
    if (written <= 0) return;
    sent += static_cast<std::size_t>(written);
  }
}

// Reads `count` bytes as the input loop does; false when the line went away first.
bool ReadPaste(quorax::PosixSerialPort& port, std::size_t count) {
  quorax::SystemClock clock;
  const std::array<const quorax::WakeSource*, 1> sources{&port};
  for (std::size_t received = 0; received < count;) {
    if (port.CarrierLossNoticed()) return false;
    if (port.ByteWaiting()) {
      port.ReadByte();
      ++received;
    } else {
      clock.WaitUntil(clock.NextWholeSecond(), sources);
    }
  }
  return true;
}

}  // namespace

int main() {
  const int callerEnd = OpenCallerEnd();
  quorax::PosixSerialPort port;
  if (callerEnd < 0 || port.Open(5, 0, false) != 0 || port.CarrierLost()) {
    std::fprintf(stderr, "line_read_cpu_per_mb: no pseudo-terminal line to read\n");
    return 1;
  }
  std::thread caller(Paste, callerEnd);
  const double before = bench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
  const bool complete = ReadPaste(port, kPasteBytes);
  const double used = bench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
  caller.join();
  port.Close();
  close(callerEnd);
  if (!complete) {
    std::fprintf(stderr, "line_read_cpu_per_mb: the line was lost during the paste\n");
    return 1;
  }
  std::printf("line_read_cpu_per_mb: %.4f s (goal < %.2f s)\n", used, kGoalSeconds);
  return 0;
}
