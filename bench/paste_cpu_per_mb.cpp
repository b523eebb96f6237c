// The processor time the quorax program spends on a 1 MiB paste at the alias prompt, in driver
// mode, against a floor that reads the same paste from a line of its own in blocks of 4 KiB,
// the two in turn in every round; and what the door sends back meanwhile: the entry takes ten
// characters and refuses the rest. The prompt must still answer afterwards: Backspace takes
// the last character back.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "bench/line_floor.h"
#include "bench/quorax_call.h"

namespace {

constexpr std::size_t kPasteBytes = 1 << 20;
constexpr int kRounds = 7;
constexpr std::size_t kGoalSentBack = 64 * 1024;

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

// The processor time `pid` spends on one paste into `caller`, what comes back read all along
// so that the reader never waits for room.
double PasteSeconds(bench::CallerEnd& caller, pid_t pid) {
  const double before = bench::ProcessorSeconds(pid);
  std::atomic<bool> pasted = false;
  std::thread paster(Paste, caller.Descriptor(), std::ref(pasted));
  while (!pasted) caller.ReceiveUntil("\x01", std::chrono::milliseconds(20));
  paster.join();
  // The floor has read the paste when the line holds nothing more for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return bench::ProcessorSeconds(pid) - before;
}

}  // namespace

int main() {
  bench::DoorBesideLineFloor call;
  if (!call.AtAliasPrompt()) {
    std::fprintf(stderr, "paste_cpu_per_mb: the door did not reach the alias prompt\n");
    return 1;
  }
  bench::QuoraxOnDriverLine& door = call.door;
  bench::LineFloorChild& floor = call.floor;
  std::vector<double> doorTimes;
  std::vector<double> floorTimes;
  const std::size_t receivedBefore = door.Caller().ReceivedBytes();
  for (int round = 0; round < kRounds; ++round) {
    doorTimes.push_back(PasteSeconds(door.Caller(), door.Pid()));
    floorTimes.push_back(PasteSeconds(floor.Caller(), floor.Pid()));
  }
  const std::size_t sentBack = (door.Caller().ReceivedBytes() - receivedBefore) / kRounds;
  if (!door.Caller().Type("\x7f") || !door.Caller().ReceiveUntil("\b \b")) {
    std::fprintf(stderr, "paste_cpu_per_mb: the prompt did not answer after the paste\n");
    return 1;
  }
  bench::PrintAgainstFloor("paste_cpu_per_mb", doorTimes, "4 KiB reads", floorTimes, "s",
                           "goal: the door under 0.1 s");
  std::printf("paste_sent_back_bytes: %zu (goal < %zu)\n", sentBack, kGoalSentBack);
  return 0;
}
