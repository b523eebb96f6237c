#include "alias/mail_log.h"

#include <string>

#include "alias/mail_record.h"

namespace quorax {

namespace {

std::string_view KindName(AliasKind kind) {
  return kind == AliasKind::kOutgoing ? "outgoing" : "incoming";
}

std::string NodeNumber(const AliasService& service) {
  return std::to_string(service.door.caller.NodeNumber);
}

}  // namespace

std::string_view RefusalName(AliasRefusal reason) {
  switch (reason) {
    case AliasRefusal::kInUse:
      return "in_use";
    case AliasRefusal::kForbidden:
      return "forbidden";
    case AliasRefusal::kReservedLocalPart:
      break;
  }
  return "reserved_local_part";
}

void RecordAliasCreated(AliasService& service, AliasKind kind, std::string_view alias) {
  const std::string text = MailRecordText({{"node", NodeNumber(service)},
                                           {"action", "create"},
                                           {"kind", KindName(kind)},
                                           {"alias", alias},
                                           {"local_part", service.DefaultLocalPart}});
  service.door.platform.log.Record(LogFacility::kMail, text);
}

void RecordCreationCompleted(AliasService& service, const CompletedCreation& creation) {
  const std::string text = MailRecordText({{"node", NodeNumber(service)},
                                           {"action", "create"},
                                           {"kind", "outgoing"},
                                           {"alias", creation.alias},
                                           {"local_part", creation.localPart}},
                                          "completed after an interrupted creation");
  service.door.platform.log.Record(LogFacility::kMail, text);
}

void RecordAliasRefused(AliasService& service, AliasKind kind, std::string_view alias,
                        AliasRefusal reason) {
  const std::string text = MailRecordText({{"node", NodeNumber(service)},
                                           {"action", "create"},
                                           {"kind", KindName(kind)},
                                           {"alias", alias},
                                           {"local_part", service.DefaultLocalPart},
                                           {"status", "refused"},
                                           {"reason", RefusalName(reason)}});
  service.door.platform.log.Record(LogFacility::kMailRefusal, text);
}

void RecordLocalPartRefused(AliasService& service) {
  const std::string text =
      MailRecordText({{"node", NodeNumber(service)},
                      {"action", "create"},
                      {"local_part", service.DefaultLocalPart},
                      {"status", "refused"},
                      {"reason", RefusalName(AliasRefusal::kReservedLocalPart)}});
  service.door.platform.log.Record(LogFacility::kMailRefusal, text);
}

}  // namespace quorax
