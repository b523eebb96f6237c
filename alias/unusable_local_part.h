#pragma once

#include "alias/alias_service.h"

namespace quorax {

// True, once the caller has been told, when the caller's local part can take no alias: it is
// empty (a name without a letter or digit) or on the forbidden list in any letter case
// (root, postmaster), where mail for the system itself would go to the caller. Nothing is
// written; the door then quits as usual.
bool RefuseUnusableLocalPart(AliasService& service);

}  // namespace quorax
