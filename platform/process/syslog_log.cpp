#include "platform/process/syslog_log.h"

#include <syslog.h>

#include <string>

#include "terminal/printable.h"

namespace quorax {

Syslog::Syslog() {
  ::openlog("quorax", LOG_PID, LOG_USER);
}

Syslog::~Syslog() {
  ::closelog();
}

void Syslog::Record(LogFacility facility, std::string_view text) {
  const int priority =
      facility == LogFacility::kMail ? (LOG_MAIL | LOG_INFO) : (LOG_USER | LOG_ERR);
  ::syslog(priority, "%s", Printable(text).c_str());
}

}  // namespace quorax
