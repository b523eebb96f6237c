#include "alias/outgoing_dialogue.h"

#include <string>

#include "alias/alias_creation.h"
#include "alias/alias_rule.h"
#include "alias/mail_log.h"
#include "alias/service_boundary.h"
#include "door/line_input.h"

namespace quorax {

namespace {

constexpr int16_t kAddressRow = 10;
constexpr int16_t kSearchRow = 11;
constexpr int16_t kNoticeColour = 14;

// A refusal stays on the screen for a moment before the dialogue starts over.
DialogueEnd Refuse(Door& door, const std::string& notice) {
  HoldNotice(door, notice, kNoticeColour, kAddressRow);
  return DialogueEnd::kNewPass;
}

// Shown twice, once for each file the alias went to, with a bell each time.
void ConfirmCreated(AliasService& service) {
  const std::string confirmation =
      "Your new internet email address is now : " + service.Answer + service.settings.AddressSuffix;
  ShowNotice(service.door, confirmation, kNoticeColour, kAddressRow);
  HoldNotice(service.door, confirmation, kNoticeColour, kAddressRow);
}

// Searches and files the alias, which has passed the alias rule.
DialogueEnd FileAlias(AliasService& service) {
  Door& door = service.door;
  const std::string& alias = service.Answer;
  ShowNotice(door, "Searching database for " + alias + " please wait ....", kNoticeColour,
             kSearchRow);
  const AliasVerdict verdict = RunServiceStep(service, [&] {
    return service.Store().CreateOutgoingAlias(
        alias, service.DefaultLocalPart,
        [&](const CompletedCreation& completed) { RecordCreationCompleted(service, completed); });
  });
  if (verdict == AliasVerdict::kInUse) {
    RecordAliasRefused(service, AliasKind::kOutgoing, alias, AliasRefusal::kInUse);
    return Refuse(door, "[ " + alias + " is already in use. Please select another alias ! ]");
  }
  if (verdict == AliasVerdict::kForbidden) {
    RecordAliasRefused(service, AliasKind::kOutgoing, alias, AliasRefusal::kForbidden);
    RefuseForbiddenAlias(door, alias);
    return DialogueEnd::kNewPass;
  }
  // The new pass then finds the caller's outgoing alias and asks the alias-exists question.
  if (verdict == AliasVerdict::kHasOutgoingAlias) {
    return Refuse(door, "[ Your outgoing alias was created meanwhile on another node ! ]");
  }
  RecordAliasCreated(service, AliasKind::kOutgoing, alias);
  ConfirmCreated(service);
  return DialogueEnd::kQuit;
}

}  // namespace

DialogueEnd OutgoingAliasDialogue(AliasService& service) {
  Door& door = service.door;
  ShowNotice(door, "Your current email address is : " + service.DefaultAddress, kNoticeColour,
             kAddressRow);
  GetInput(door,
           AliasPrompt("Enter the alias you would like to use (10 Chrs MAX) QUIT to quit : ", 1));
  service.Answer = door.state.InputLine;
  if (service.Answer.empty()) return DialogueEnd::kNewPass;
  if (service.Answer == kTimedOutAnswer) TellTimeRanOut(door);
  if (AnswerQuits(service.Answer)) return DialogueEnd::kQuit;
  if (!IsValidAlias(service.Answer)) {
    return Refuse(door, "[ " + service.Answer +
                            " is not a valid alias. Use only letters, digits and \". - _\" ! ]");
  }
  return FileAlias(service);
}

}  // namespace quorax
