#pragma once

#include "alias/alias_service.h"

namespace quorax {

// Lets a caller without an outgoing alias choose one, under the banner the dialogue pass drew.
// Ends with a new dialogue pass after an empty answer or a refused alias, and with the quit
// after QUIT, a time-out or the created alias.
DialogueEnd OutgoingAliasDialogue(AliasService& service);

}  // namespace quorax
