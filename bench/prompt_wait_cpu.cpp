// The processor time of a door waiting at a prompt: GetInput on a driver-mode line where the
// caller types nothing, for ten real seconds (its time limit).

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/clock_seconds.h"
#include "bench/door_on_pty.h"
#include "door/line_input.h"

namespace {

constexpr int kWaitSeconds = 10;
constexpr double kGoalSeconds = 0.05;

// In the door: the processor seconds of one GetInput that waits out its time limit, written
// to `report` as text.
void WaitAtThePrompt(quorax::Door& door, int report) {
  const double before = bench::ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
  quorax::GetInput(door, {.timeLimit = kWaitSeconds, .prompt = "Your alias: ", .echo = 1});
  const std::string used = std::to_string(bench::ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - before);
  if (write(report, used.data(), used.size()) < 0) _exit(1);
}

}  // namespace

int main() {
  const std::filesystem::path node = bench::EnterNodeDirectory();
  int report[2];
  if (node.empty() || pipe(report) != 0) {
    std::fprintf(stderr, "prompt_wait_cpu: no node directory or pipe\n");
    return 1;
  }
  bench::DoorOnPseudoTerminal door([&](quorax::Door& session) {
    close(report[0]);
    WaitAtThePrompt(session, report[1]);
  });
  close(report[1]);
  char used[64] = {};
  const ssize_t got = door.Started() ? read(report[0], used, sizeof used - 1) : -1;
  door.HangUp();
  std::filesystem::remove_all(node);
  if (got <= 0) {
    std::fprintf(stderr, "prompt_wait_cpu: the door did not wait at its prompt\n");
    return 1;
  }
  std::printf("prompt_wait_cpu: %.4f s (goal < %.2f s)\n", std::stod(used), kGoalSeconds);
  return 0;
}
