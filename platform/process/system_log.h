#pragma once

#include <string_view>

namespace quorax {

// Where a record of the system log belongs: the door's own troubles (start-up errors, faults,
// a missing driver), or the mail system's log, beside the mail server's lines: a change of the
// alias files, or an alias refused (recorded at a lower priority).
enum class LogFacility { kDoor, kMail, kMailRefusal };

// The system log (syslog) the door's and the tools' records go to, under the program's name.
class SystemLog {
 public:
  virtual ~SystemLog() = default;
  // Records one line; the door's troubles as errors, the changes as notices, the refusals as
  // information.
  virtual void Record(LogFacility facility, std::string_view text) = 0;
};

// A log that keeps nothing, for programs and tests that have no use for the records.
SystemLog& DiscardingSystemLog();

}  // namespace quorax
