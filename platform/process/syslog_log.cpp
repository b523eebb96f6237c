#include "platform/process/syslog_log.h"

#include <syslog.h>

#include <string>

#include "terminal/printable.h"

namespace quorax {

namespace {

bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

int Priority(LogFacility facility) {
  switch (facility) {
    case LogFacility::kMail:
      return LOG_MAIL | LOG_NOTICE;
    case LogFacility::kMailRefusal:
      return LOG_MAIL | LOG_INFO;
    case LogFacility::kDoor:
      break;
  }
  return LOG_USER | LOG_ERR;
}

}  // namespace

Syslog::Syslog(const char* ident) {
  ::openlog(ident, LOG_PID, LOG_USER);
}

Syslog::~Syslog() {
  ::closelog();
}

void Syslog::Record(LogFacility facility, std::string_view text) {
  const bool safe = facility != LogFacility::kDoor && IsPrintableAscii(text);
  ::syslog(Priority(facility), "%s", safe ? std::string(text).c_str() : Printable(text).c_str());
}

}  // namespace quorax
