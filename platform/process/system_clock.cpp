#include "platform/process/system_clock.h"

#include <poll.h>

#include <array>
#include <ctime>

#include "platform/process/hangup_signals.h"

namespace quorax {

using std::chrono::ceil;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using std::chrono::system_clock;

namespace {

// The door waits for the caller's line and the sysop's keyboard at most.
constexpr std::size_t kMostWakeSources = 4;

// How long a wait may last to reach the deadline without returning before it.
milliseconds RemainingUntil(milliseconds deadline) {
  return ceil<milliseconds>(deadline - steady_clock::now().time_since_epoch());
}

bool InputHeld(std::span<const WakeSource* const> sources) {
  for (const WakeSource* source : sources) {
    if (source->InputHeld()) return true;
  }
  return false;
}

}  // namespace

LocalTime SystemClock::Snapshot() const {
  const std::time_t now = system_clock::to_time_t(system_clock::now());
  if (now == readSecond_) return readTime_;
  std::tm local{};
  localtime_r(&now, &local);
  readTime_ = LocalTimeOf({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec});
  readSecond_ = now;
  return readTime_;
}

milliseconds SystemClock::Now() const {
  return std::chrono::floor<milliseconds>(steady_clock::now().time_since_epoch());
}

milliseconds SystemClock::NextWholeSecond() const {
  const auto wall = system_clock::now().time_since_epoch();
  const auto steady = steady_clock::now().time_since_epoch();
  const auto intoSecond = wall - std::chrono::floor<std::chrono::seconds>(wall);
  return ceil<milliseconds>(steady + std::chrono::seconds(1) - intoSecond);
}

// Readiness, the timeout and a hang-up signal all end the wait alike: the caller re-checks its
// conditions. Each source polled is told what the wait found of its descriptor.
void SystemClock::WaitUntil(milliseconds deadline, std::span<const WakeSource* const> sources) {
  const milliseconds remaining = RemainingUntil(deadline);
  if (remaining.count() <= 0 || InputHeld(sources)) return;
  std::array<pollfd, kMostWakeSources> list{};
  std::array<const WakeSource*, kMostWakeSources> polled{};
  std::size_t count = 0;
  for (const WakeSource* source : sources) {
    const int descriptor = source->PollDescriptor();
    if (descriptor == -1 || count == list.size()) continue;
    list[count] = {descriptor, POLLIN, 0};
    polled[count++] = source;
  }
  PollOpenToHangup({list.data(), count}, remaining);
  for (std::size_t i = 0; i < count; ++i) polled[i]->TakeWaitResult(list[i].revents != 0);
}

}  // namespace quorax
