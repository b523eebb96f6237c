#include "platform/platform.h"

#include <array>

namespace quorax {

namespace {

// True while a wait may go on: the deadline is ahead and no hang-up signal has come.
bool StillWaiting(Platform& platform, std::chrono::milliseconds deadline) {
  return platform.clock.Now() < deadline && !platform.dos.HangupSignalled();
}

}  // namespace

// The input loop has just looked for a hang-up signal; the wait spares a look of its own.
void WaitForActivity(Platform& platform) {
  platform.console.ShowChanges();
  const auto deadline = platform.clock.NextWholeSecond();
  if (platform.clock.Now() >= deadline || platform.dos.HangupSignalledUnlessJustLooked()) return;
  const std::array<const WakeSource*, 2> sources{&platform.serial, &platform.console.Terminal()};
  platform.clock.WaitUntil(deadline, sources);
}

bool WaitForCaller(Platform& platform, std::chrono::milliseconds deadline) {
  platform.console.ShowChanges();
  if (!StillWaiting(platform, deadline)) return false;
  const std::array<const WakeSource*, 1> line{&platform.serial};
  platform.clock.WaitUntil(deadline, line);
  return true;
}

void DelaySeconds(Platform& platform, int seconds) {
  platform.console.ShowChanges();
  if (seconds <= 0) return;
  const auto deadline = platform.clock.Now() + DelayLength(seconds);
  while (StillWaiting(platform, deadline)) platform.clock.WaitUntil(deadline, {});
}

void SleepSeconds(Platform& platform, int seconds) {
  platform.console.ShowChanges();
  if (seconds <= 0) return;
  const auto deadline = platform.clock.Now() + std::chrono::seconds(seconds);
  const std::array<const WakeSource*, 1> keys{&platform.console.Terminal()};
  while (StillWaiting(platform, deadline) && !platform.console.KeyWaiting()) {
    platform.clock.WaitUntil(deadline, keys);
  }
}

namespace {

// Hands the local terminal to another program for the guard's lifetime.
class SuspendedTerminal {
 public:
  explicit SuspendedTerminal(ConsoleTerminal& terminal) : terminal_(terminal) {
    terminal_.Suspend();
  }
  ~SuspendedTerminal() { terminal_.Resume(); }
  SuspendedTerminal(const SuspendedTerminal&) = delete;
  SuspendedTerminal& operator=(const SuspendedTerminal&) = delete;

 private:
  ConsoleTerminal& terminal_;
};

}  // namespace

int RunShell(Platform& platform, const std::string& command) {
  platform.console.ShowChanges();
  const SuspendedTerminal suspended(platform.console.Terminal());
  return platform.dos.RunShell(command);
}

}  // namespace quorax
