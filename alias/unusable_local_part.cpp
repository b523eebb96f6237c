#include "alias/unusable_local_part.h"

#include <string>

#include "alias/alias_files.h"
#include "alias/mail_log.h"
#include "alias/service_boundary.h"

namespace quorax {

namespace {

// The notices look like the forbidden-alias notice: red, upper-cased, on row 12, held.
constexpr int16_t kNoticeColour = 4;
constexpr int16_t kNoticeRow = 12;

void Refuse(AliasService& service, const std::string& notice) {
  HoldNotice(service.door, notice, kNoticeColour, kNoticeRow, LetterCase::kUpper);
}

}  // namespace

bool RefuseUnusableLocalPart(AliasService& service) {
  const std::string& localPart = service.DefaultLocalPart;
  if (localPart.empty()) {
    Refuse(service, "[ Your name gives no e-mail address. Please ask your sysop ! ]");
    return true;
  }
  const bool forbidden = RunServiceStep(
      service, [&] { return IsForbiddenAlias(service.settings.ForbiddenListPath, localPart); });
  if (!forbidden) return false;
  RecordLocalPartRefused(service);
  Refuse(service, "[ " + localPart + " may not be used on this system. Please ask your sysop ! ]");
  return true;
}

}  // namespace quorax
