// How soon the BBS gets its drop file back when the caller hangs up: the quorax program in
// driver mode waits at the alias prompt, the BBS sends SIGHUP, and the time from the signal
// until DOOR.SYS has been replaced in the node directory is taken, as the median of several
// calls.

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/quorax_call.h"

namespace {

constexpr int kCalls = 7;
constexpr double kGoalMilliseconds = 10;

// True once DOOR.SYS has been renamed into place or written in place, within two seconds.
bool DropFileReplaced(int watch) {
  alignas(inotify_event) char events[4096];
  const auto deadline = bench::SteadyClock::now() + std::chrono::seconds(2);
  while (bench::SteadyClock::now() < deadline) {
    pollfd entry{watch, POLLIN, 0};
    if (poll(&entry, 1, 100) <= 0) continue;
    const ssize_t got = read(watch, events, sizeof events);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && std::strcmp(event->name, "DOOR.SYS") == 0) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

// One call: the milliseconds from SIGHUP to the drop file's replacement; negative on failure.
double TimeOneHangup() {
  bench::QuoraxNode node(1);
  if (!node.Made()) return -1;
  bench::QuoraxOnDriverLine door;
  if (!door.Started() || !bench::ReachAliasPrompt(door.Caller())) return -1;
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 ||
      inotify_add_watch(watch, node.Path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
    return -1;
  }
  // The door has sent its prompt and gone to wait for the caller.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto signalled = bench::SteadyClock::now();
  kill(door.Pid(), SIGHUP);
  const bool replaced = DropFileReplaced(watch);
  const auto took = bench::SteadyClock::now() - signalled;
  close(watch);
  door.End();
  return replaced ? std::chrono::duration<double, std::milli>(took).count() : -1;
}

}  // namespace

int main() {
  std::vector<double> times;
  for (int call = 0; call < kCalls; ++call) {
    const double time = TimeOneHangup();
    if (time < 0) {
      std::fprintf(stderr, "hangup_to_writeback_ms: the drop file was not written back\n");
      return 1;
    }
    times.push_back(time);
  }
  std::nth_element(times.begin(), times.begin() + kCalls / 2, times.end());
  std::printf("hangup_to_writeback_ms: %.3f ms (goal < %.0f ms)\n", times[kCalls / 2],
              kGoalMilliseconds);
  return 0;
}
