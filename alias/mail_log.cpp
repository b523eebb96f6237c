#include "alias/mail_log.h"

#include <string>

#include "session/trouble_report.h"

namespace quorax {

void RecordAliasCreated(AliasService& service, AliasKind kind, std::string_view alias) {
  const std::string text = std::string("new ") +
                           (kind == AliasKind::kOutgoing ? "outgoing" : "incoming") + " alias " +
                           std::string(alias) + " routes to local part " + service.DefaultLocalPart;
  service.door.platform.log.Record(LogFacility::kMail, WithNode(service.door, text));
}

}  // namespace quorax
