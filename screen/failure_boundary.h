#pragma once

#include <new>
#include <utility>

#include "platform/process/failure.h"
#include "screen/failure_report.h"
#include "session/session.h"

namespace quorax {

// The failure boundary of every framework module: a step that fails ends the program through
// the framework error log. Running out of memory counts as the failure "Out of Memory"; the
// end of the door (DoorEnded) passes through untouched.
template <typename Step>
void RunFrameworkStep(Door& door, Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const Failure& failure) {
    ReportFrameworkFailure(door, failure);
  } catch (const std::bad_alloc&) {
    ReportFrameworkFailure(door, failure_code::kOutOfMemory, 0);
  }
}

}  // namespace quorax
