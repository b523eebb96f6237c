#pragma once

#include <string_view>

namespace quorax {

// Where a record of the system log belongs: the door's own troubles (start-up errors, faults,
// a missing driver) or the mail system's log, beside the mail server's lines.
enum class LogFacility { kDoor, kMail };

// The system log (syslog) the door's records go to, under the name "quorax".
class SystemLog {
 public:
  virtual ~SystemLog() = default;
  // Records one line; the door's troubles as errors, the mail records as information.
  virtual void Record(LogFacility facility, std::string_view text) = 0;
};

// A log that keeps nothing, for programs and tests that have no use for the records.
SystemLog& DiscardingSystemLog();

}  // namespace quorax
