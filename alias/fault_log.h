#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "alias/alias_service.h"
#include "platform/process/clock.h"
#include "platform/process/failure.h"

namespace quorax {

// The service's fault log, in the current directory.
inline constexpr std::string_view kFaultLogName = "Quorax.ERR";

// "Error number : " with the code (a blank before a code that is not negative), the date and
// the time: the line the fault log records and the caller is shown.
std::string FaultNumberLine(int16_t code, const Clock& clock);

// The end of the service after a failure of one of its own steps: the fault is appended to
// "Quorax.ERR", the caller is told that the door ends, and the door quits with the failure
// left pending for the exit's own record in "WICKER.ERR", and recorded in the system log with
// the file and the reason where the failure names them. A fault log that cannot be written
// does not stop the rest.
[[noreturn]] void ServiceFaultHandler(AliasService& service, const Failure& failure);
[[noreturn]] void ServiceFaultHandler(AliasService& service, int16_t code);

}  // namespace quorax
