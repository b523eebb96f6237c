#pragma once

#include <new>
#include <utility>

#include "door/session.h"
#include "platform/failure.h"
#include "screen/failure_report.h"

namespace quorax {

// The screen module's failure handler: a step that fails ends the program through the
// framework error log. Running out of memory counts as the failure "Out of Memory".
template <typename Step>
void RunScreenStep(Door& door, Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const Failure& failure) {
    ReportFrameworkFailure(door, failure.code, failure.line);
  } catch (const std::bad_alloc&) {
    ReportFrameworkFailure(door, failure_code::kOutOfMemory, 0);
  }
}

}  // namespace quorax
