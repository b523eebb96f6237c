#pragma once

#include <string_view>

#include "platform/process/system_log.h"

namespace quorax {

// The system log through syslog(3): ident "quorax" with the process id, the door's troubles
// as LOG_ERR of the facility LOG_USER, the mail records as LOG_INFO of LOG_MAIL. Bytes outside
// printable ASCII are written as \xHH, so no record can carry a control sequence to whoever
// reads the log on a terminal. The connection to the log opens with the object and closes
// with it.
class Syslog final : public SystemLog {
 public:
  Syslog();
  ~Syslog() override;
  Syslog(const Syslog&) = delete;
  Syslog& operator=(const Syslog&) = delete;

  void Record(LogFacility facility, std::string_view text) override;
};

}  // namespace quorax
