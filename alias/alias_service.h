#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "alias/alias_store.h"
#include "alias/service_settings.h"
#include "door/line_input.h"
#include "screen/display.h"
#include "session/session.h"

namespace quorax {

// The alias service's own values for one call, kept beside the framework's session.
struct AliasService {
  explicit AliasService(Door& onDoor) : door(onDoor) {}
  AliasService(const AliasService&) = delete;
  AliasService& operator=(const AliasService&) = delete;

  Door& door;
  ServiceSettings settings;
  // The aliases and the user list, in the files or the database the settings name; made when
  // first asked for, once the settings are read.
  AliasStore& Store();
  // The caller's key in the user list and the right-hand side of every alias the caller owns.
  std::string DefaultLocalPart;
  std::string DefaultAddress;   // DefaultLocalPart followed by AddressSuffix
  bool SingleWordName = false;  // the name holds no blank; once set, it stays set
  std::string Answer;           // InputLine, copied right after each GetInput

 private:
  std::unique_ptr<AliasStore> store_;
};

// How a dialogue ends: the main flow starts a new dialogue pass, or the door quits.
enum class DialogueEnd { kNewPass, kQuit };

// What GetInput leaves in InputLine when its time limit ran out.
inline constexpr std::string_view kTimedOutAnswer = "-1";

// True for an answer to an alias prompt that ends the door: QUIT in any case, or the time-out,
// which must never be taken for an alias.
bool AnswerQuits(std::string_view answer);

// One notice of the service: centred on `row` on black, with a bell to the caller, over
// whatever the row held before, which is cleared.
void ShowNotice(Door& door, std::string_view text, int16_t fg, int16_t row,
                LetterCase letterCase = LetterCase::kKeep);

// A notice that stays on the screen for four seconds: a refusal or a confirmation.
void HoldNotice(Door& door, std::string_view text, int16_t fg, int16_t row,
                LetterCase letterCase = LetterCase::kKeep);

// Tells the caller, held on the screen, that the time for an answer ran out and the door ends.
void TellTimeRanOut(Door& door);

// The refusal of an alias that the forbidden list names, held on the screen.
void RefuseForbiddenAlias(Door& door, std::string_view alias);

// The options of both alias prompts, on row 8: at most ten characters ended by Enter within
// 30 seconds, typed in yellow on blue.
InputOptions AliasPrompt(std::string prompt, int16_t promptCol);

}  // namespace quorax
