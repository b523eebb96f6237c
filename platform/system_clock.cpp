#include "platform/system_clock.h"

#include <poll.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <vector>

namespace quorax {

using std::chrono::ceil;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using std::chrono::system_clock;

namespace {

std::tm LocalTimeNow() {
  const std::time_t now = system_clock::to_time_t(system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::vector<pollfd> PollList(std::span<const WakeSource* const> sources) {
  std::vector<pollfd> list;
  for (const WakeSource* source : sources) {
    const int descriptor = source->PollDescriptor();
    if (descriptor != -1) list.push_back({descriptor, POLLIN, 0});
  }
  return list;
}

// The poll(2) timeout that reaches the deadline without returning before it.
int TimeoutUntil(milliseconds deadline) {
  const auto remaining = ceil<milliseconds>(deadline - steady_clock::now().time_since_epoch());
  if (remaining.count() <= 0) return 0;
  return remaining.count() > INT_MAX ? INT_MAX : static_cast<int>(remaining.count());
}

// True when a source already holds input it read earlier (its arrival is not in the future),
// which no descriptor would report.
bool InputAlreadyHeld(std::span<const WakeSource* const> sources, milliseconds now) {
  for (const WakeSource* source : sources) {
    if (const auto arrival = source->NextArrival(); arrival && *arrival <= now) return true;
  }
  return false;
}

}  // namespace

std::string SystemClock::DateText() const {
  const std::tm local = LocalTimeNow();
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return text;
}

std::string SystemClock::TimeText() const {
  const std::tm local = LocalTimeNow();
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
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

void SystemClock::WaitUntil(milliseconds deadline, std::span<const WakeSource* const> sources) {
  const int timeout = TimeoutUntil(deadline);
  if (timeout == 0 || InputAlreadyHeld(sources, Now())) return;
  std::vector<pollfd> list = PollList(sources);
  // Readiness, the timeout and an interrupting signal all end the wait alike: the caller
  // re-checks its conditions, so the result needs no inspection.
  poll(list.data(), list.size(), timeout);
}

}  // namespace quorax
