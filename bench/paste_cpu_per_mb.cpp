// The processor time the quorax program spends on a 1 MiB paste at the alias prompt, in driver
// mode, and what it sends back meanwhile: the entry takes ten characters and refuses the rest.
// The prompt must still answer afterwards: Backspace takes the last character back.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "bench/quorax_call.h"

namespace {

constexpr std::size_t kPasteBytes = 1 << 20;
constexpr double kGoalSeconds = 0.1;
constexpr std::size_t kGoalSentBack = 64 * 1024;

// The processor time a process has run, from the scheduler's own count in nanoseconds.
double ProcessorSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = -1;
  schedstat >> nanoseconds;
  return nanoseconds / 1e9;
}

// The caller pastes letters only: XON and XOFF would be taken as flow control.
void Paste(int callerEnd, std::atomic<bool>& done) {
  std::string chunk(4096, ' ');
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('a' + i % 26);
  for (std::size_t sent = 0; sent < kPasteBytes;) {
    const ssize_t written = write(callerEnd, chunk.data(), chunk.size());
    if (written <= 0) break;
    sent += static_cast<std::size_t>(written);
  }
  done = true;
}

struct PasteFigures {
  double seconds = -1;
  std::size_t sentBack = 0;
};

PasteFigures MeasurePaste() {
  bench::QuoraxNode node(1);
  if (!node.Made()) return {};
  bench::QuoraxOnDriverLine door;
  if (!door.Started() || !bench::ReachAliasPrompt(door.Caller())) return {};
  bench::CallerEnd& caller = door.Caller();
  const double before = ProcessorSeconds(door.Pid());
  const std::size_t receivedBefore = caller.ReceivedBytes();
  std::atomic<bool> pasted = false;
  std::thread paster(Paste, caller.Descriptor(), std::ref(pasted));
  // What the door sends back is read all along, so that it never waits for room.
  while (!pasted) caller.ReceiveUntil("\x01", std::chrono::milliseconds(20));
  paster.join();
  if (!caller.Type("\x7f") || !caller.ReceiveUntil("\b \b")) return {};
  return {ProcessorSeconds(door.Pid()) - before, caller.ReceivedBytes() - receivedBefore};
}

}  // namespace

int main() {
  const PasteFigures figures = MeasurePaste();
  if (figures.seconds < 0) {
    std::fprintf(stderr, "paste_cpu_per_mb: the prompt did not answer after the paste\n");
    return 1;
  }
  std::printf("paste_cpu_per_mb: %.4f s (goal < %.1f s; %zu bytes sent back, goal < %zu)\n",
              figures.seconds, kGoalSeconds, figures.sentBack, kGoalSentBack);
  return 0;
}
