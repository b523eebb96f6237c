#pragma once

#include <string_view>

#include "alias/alias_service.h"

namespace quorax {

// The two kinds of alias a caller files.
enum class AliasKind { kOutgoing, kIncoming };

// Records a created alias in the mail log, beside the mail server's own lines: the node, the
// kind, the alias as filed and the local part it routes to.
void RecordAliasCreated(AliasService& service, AliasKind kind, std::string_view alias);

}  // namespace quorax
