#pragma once

#include "alias/alias_service.h"

namespace quorax {

// Adds one incoming alias for a caller who has an outgoing one; the alias is stored and
// confirmed in lower case. Asks again after an empty answer or a refused alias; returns, for
// the door to quit, after QUIT, a time-out or the created alias.
void IncomingAliasDialogue(AliasService& service);

}  // namespace quorax
