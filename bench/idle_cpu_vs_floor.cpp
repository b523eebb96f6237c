// The processor time the quorax program spends idle at the alias prompt, where the caller types
// nothing, against a floor on a line of its own that wakes once a second as the door's wait
// does, both over the same 28 seconds (the prompt gives up after 30); with the wake-ups of each.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/line_floor.h"
#include "bench/quorax_call.h"

namespace {

constexpr std::chrono::seconds kIdleTime{28};
constexpr double kGoalRatio = 1.5;

}  // namespace

int main() {
  bench::DoorBesideLineFloor call;
  if (!call.AtAliasPrompt()) {
    std::fprintf(stderr, "idle_cpu_vs_floor: the door did not reach the alias prompt\n");
    return 1;
  }
  bench::QuoraxOnDriverLine& door = call.door;
  bench::LineFloorChild& floor = call.floor;
  const double doorBefore = bench::ProcessorSeconds(door.Pid());
  const double floorBefore = bench::ProcessorSeconds(floor.Pid());
  const long doorWakesBefore = bench::WakeUps(door.Pid());
  const long floorWakesBefore = bench::WakeUps(floor.Pid());
  std::this_thread::sleep_for(kIdleTime);
  const double doorSeconds = bench::ProcessorSeconds(door.Pid()) - doorBefore;
  const double floorSeconds = bench::ProcessorSeconds(floor.Pid()) - floorBefore;
  std::printf(
      "idle_cpu_vs_floor: %.3f (goal <= %.1f; door %.6f s, %ld wake-ups; floor %.6f s, %ld "
      "wake-ups; over %lld s)\n",
      doorSeconds / floorSeconds, kGoalRatio, doorSeconds,
      bench::WakeUps(door.Pid()) - doorWakesBefore, floorSeconds,
      bench::WakeUps(floor.Pid()) - floorWakesBefore, static_cast<long long>(kIdleTime.count()));
  return 0;
}
