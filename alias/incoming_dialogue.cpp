#include "alias/incoming_dialogue.h"

#include <string>

#include "alias/alias_creation.h"
#include "alias/alias_rule.h"
#include "alias/mail_log.h"
#include "alias/service_boundary.h"
#include "alias/title_screens.h"
#include "door/line_input.h"
#include "screen/screen_control.h"
#include "terminal/text.h"

namespace quorax {

namespace {

constexpr int16_t kNoticeRow = 11;
constexpr int16_t kNoticeColour = 15;

// A refusal stays on the screen for a moment; the screen is then cleared for the next try.
void Refuse(Door& door, const std::string& notice) {
  HoldNotice(door, notice, kNoticeColour, kNoticeRow);
  ClearScreen(door, 0);
}

// Files the alias, which has passed the alias rule; true once it is created.
bool FileAlias(AliasService& service) {
  Door& door = service.door;
  const std::string& alias = service.Answer;
  const AliasVerdict verdict = RunServiceStep(service, [&] {
    return service.Store().CreateIncomingAlias(
        alias, service.DefaultLocalPart,
        [&](const CompletedCreation& completed) { RecordCreationCompleted(service, completed); });
  });
  if (verdict == AliasVerdict::kInUse) {
    RecordAliasRefused(service, AliasKind::kIncoming, alias, AliasRefusal::kInUse);
    Refuse(door, "That alias is already in use.... Please select another one !");
    return false;
  }
  if (verdict == AliasVerdict::kForbidden) {
    RecordAliasRefused(service, AliasKind::kIncoming, alias, AliasRefusal::kForbidden);
    RefuseForbiddenAlias(door, alias);
    ClearScreen(door, 0);
    return false;
  }
  RecordAliasCreated(service, AliasKind::kIncoming, LowerCase(alias));
  HoldNotice(door,
             "Your new  incoming alias has been set to : " + LowerCase(alias) +
                 service.settings.AddressSuffix,
             kNoticeColour, kNoticeRow);
  return true;
}

// One prompt under a fresh banner and its answer; true when the dialogue is over.
bool TakeAnswer(AliasService& service) {
  Door& door = service.door;
  ShowTitleBanner(door);
  GetInput(door, AliasPrompt("Enter a new INCOMING alias (Max 10 chrs) QUIT to quit) : ", 4));
  service.Answer = door.state.InputLine;
  if (service.Answer.empty()) return false;
  if (service.Answer == kTimedOutAnswer) TellTimeRanOut(door);
  if (AnswerQuits(service.Answer)) return true;
  if (!IsValidAlias(service.Answer)) {
    Refuse(door, "That alias is not valid.... Please use only letters, digits and \". - _\" !");
    return false;
  }
  return FileAlias(service);
}

}  // namespace

void IncomingAliasDialogue(AliasService& service) {
  ClearScreen(service.door, 0);
  while (!TakeAnswer(service)) {
  }
}

}  // namespace quorax
