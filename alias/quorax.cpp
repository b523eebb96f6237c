#include "alias/quorax.h"

#include <string>

#include "alias/alias_service.h"
#include "alias/default_address.h"
#include "alias/incoming_dialogue.h"
#include "alias/outgoing_dialogue.h"
#include "alias/quit.h"
#include "alias/service_boundary.h"
#include "alias/title_screens.h"
#include "alias/unusable_local_part.h"
#include "door/line_input.h"
#include "door/terminal_prompts.h"
#include "door/wicker.h"
#include "screen/screen_control.h"
#include "terminal/text.h"

namespace quorax {

namespace {

const InputOptions kIncomingQuestion{
    .maxLength = 1,
    .timeLimit = 330,
    .echoColor = 15,
    .echoBackground = 7,
    .autoEnter = 1,
    .prompt = "Would you like to create another incoming alias (Y/N) : ",
    .promptColor = 15,
    .promptBackground = 0,
    .promptRow = 8,
    .promptCol = 1,
    .echo = 1,
};

// Lines 5 to 8 of the configuration file named by the command line's first word; line 2
// becomes the BBS name the drop file is written back with.
void ReadServiceSettings(AliasService& service) {
  Door& door = service.door;
  const ServiceConfiguration configuration = RunServiceStep(
      service, [&] { return ReadServiceConfiguration(door.commandLine.configurationPath); });
  service.settings = configuration.settings;
  door.caller.DropBbsName = configuration.BbsName;
}

// For a caller who has an outgoing alias: Y leads to the incoming dialogue, N or a time-out
// ends the door, and any other answer asks again.
void AskForIncomingAlias(AliasService& service) {
  Door& door = service.door;
  for (;;) {
    WriteText(door, "You already have an alias defined. You may only have one outgoing alias",
              {.fg = 11, .bg = 8, .bell = true, .row = 7, .col = 1, .newline = true});
    GetInput(door, kIncomingQuestion);
    service.Answer = door.state.InputLine;
    const std::string answer = UpperCase(service.Answer);
    if (service.Answer == kTimedOutAnswer) return TellTimeRanOut(door);
    if (answer == "N") return;
    if (answer == "Y") return IncomingAliasDialogue(service);
  }
}

DialogueEnd RunDialoguePass(AliasService& service) {
  ShowTitleBanner(service.door);
  DeriveDefaultAddress(service);
  if (RefuseUnusableLocalPart(service)) return DialogueEnd::kQuit;
  const bool hasOutgoingAlias = RunServiceStep(
      service, [&] { return service.Store().HasOutgoingAlias(service.DefaultLocalPart); });
  if (!hasOutgoingAlias) return OutgoingAliasDialogue(service);
  AskForIncomingAlias(service);
  return DialogueEnd::kQuit;
}

}  // namespace

void RunDoor(Door& door) {
  door.DoorTitle = kDoorTitle;
  door.DoorVersion = kDoorVersion;
  OpenDoor(door);
  AliasService service(door);
  DetectTerminal(door);
  ClearScreen(door, 0);
  ReadServiceSettings(service);
  ShowTitleScreen(door);
  while (RunDialoguePass(service) == DialogueEnd::kNewPass) {
  }
  Quit(door);
}

}  // namespace quorax
