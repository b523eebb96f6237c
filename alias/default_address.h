#pragma once

#include <string>
#include <string_view>

#include "alias/alias_service.h"

namespace quorax {

// The local part of a caller's address: the words of the name, lower-cased, joined by ".".
// Runs of blanks count as one and blanks at either end are dropped, so JOHN SMITH gives
// john.smith and Mary Ann Lee mary.ann.lee; a local part never holds a blank.
std::string LocalPartOfName(std::string_view fullName);

// Sets DefaultLocalPart and DefaultAddress from the caller's name.
void DeriveDefaultAddress(AliasService& service);

}  // namespace quorax
