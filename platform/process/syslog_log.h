#pragma once

#include <string_view>

#include "platform/process/system_log.h"

namespace quorax {

// The system log through syslog(3): the program's name ("quorax", "quorax-aliases") with the
// process id, the door's troubles as LOG_ERR of the facility LOG_USER, the mail records as
// LOG_NOTICE of LOG_MAIL and the refusals as LOG_INFO. Bytes outside printable ASCII are
// written as \xHH, so no record can carry a control sequence to whoever reads the log on a
// terminal; a mail record already of printable ASCII (its values made safe field by field) is
// written as it is. The connection to the log opens with the object and closes with it.
class Syslog final : public SystemLog {
 public:
  explicit Syslog(const char* ident = "quorax");
  ~Syslog() override;
  Syslog(const Syslog&) = delete;
  Syslog& operator=(const Syslog&) = delete;

  void Record(LogFacility facility, std::string_view text) override;
};

}  // namespace quorax
