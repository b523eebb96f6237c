#pragma once

#include <new>
#include <utility>

#include "alias/alias_service.h"
#include "alias/fault_log.h"
#include "platform/process/failure.h"

namespace quorax {

// The failure boundary of the service's own steps (settings, alias files): a step that fails
// ends the door through ServiceFaultHandler. Running out of memory counts as the failure "Out
// of Memory"; the end of the door (DoorEnded) passes through untouched.
template <typename Step>
decltype(auto) RunServiceStep(AliasService& service, Step&& step) {
  try {
    return std::forward<Step>(step)();
  } catch (const Failure& failure) {
    ServiceFaultHandler(service, failure);
  } catch (const std::bad_alloc&) {
    ServiceFaultHandler(service, failure_code::kOutOfMemory);
  }
}

}  // namespace quorax
