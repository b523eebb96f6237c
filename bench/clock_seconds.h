#pragma once

#include <time.h>

namespace bench {

// The seconds a POSIX clock shows: CLOCK_MONOTONIC for real time, CLOCK_PROCESS_CPUTIME_ID and
// CLOCK_THREAD_CPUTIME_ID for the processor time used by the process or the calling thread.
inline double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace bench
