#include "alias/alias_service.h"

#include <utility>

#include "alias/alias_rule.h"
#include "door/line_input.h"
#include "platform/platform.h"
#include "screen/clreol.h"
#include "terminal/text.h"

namespace quorax {

AliasStore& AliasService::Store() {
  if (!store_) store_ = MakeAliasStore(settings, door.caller.NodeNumber);
  return *store_;
}

bool AnswerQuits(std::string_view answer) {
  return answer == kTimedOutAnswer || UpperCase(answer) == "QUIT";
}

// Background 8 is shown as black; the column is replaced by the centring. The row is cleared
// first: a shorter notice would leave both ends of a longer one standing.
void ShowNotice(Door& door, std::string_view text, int16_t fg, int16_t row, LetterCase letterCase) {
  if (door.caller.AnsiTerminal == -1) ClearToLineEnd(door, row, 1, 0);
  WriteText(door, text,
            {.fg = fg,
             .bg = 8,
             .bell = true,
             .row = row,
             .col = 12,
             .newline = true,
             .centre = true,
             .letterCase = letterCase});
}

void HoldNotice(Door& door, std::string_view text, int16_t fg, int16_t row, LetterCase letterCase) {
  ShowNotice(door, text, fg, row, letterCase);
  DelaySeconds(door.platform, 4);
}

void TellTimeRanOut(Door& door) {
  HoldNotice(door, "[ Your time to answer has run out. Goodbye ! ]", 12, 12);
}

// The whole notice is upper-cased, the alias included.
void RefuseForbiddenAlias(Door& door, std::string_view alias) {
  HoldNotice(door,
             "[ " + std::string(alias) +
                 " may not be used on this system. Please select another alias ! ]",
             4, 12, LetterCase::kUpper);
}

InputOptions AliasPrompt(std::string prompt, int16_t promptCol) {
  return {.maxLength = kMaxAliasLength,
          .timeLimit = 30,
          .echoColor = 14,
          .echoBackground = 1,
          .autoEnter = 0,
          .prompt = std::move(prompt),
          .promptColor = 15,
          .promptBackground = 0,
          .promptRow = 8,
          .promptCol = promptCol,
          .echo = 1};
}

}  // namespace quorax
