#pragma once

#include "alias/alias_service.h"

namespace quorax {

// Sets DefaultLocalPart (see LocalPartOfName in local_part.h) and DefaultAddress from the
// caller's name, and SingleWordName when the name holds no blank.
void DeriveDefaultAddress(AliasService& service);

}  // namespace quorax
