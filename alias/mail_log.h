#pragma once

#include <string_view>

#include "alias/alias_creation.h"
#include "alias/alias_service.h"

namespace quorax {

// The two kinds of alias a caller files.
enum class AliasKind { kOutgoing, kIncoming };

// Why an alias was refused, as the mail log names it.
enum class AliasRefusal { kInUse, kForbidden, kReservedLocalPart };

// Records a created alias in the mail log, beside the mail server's own lines: the node, the
// kind, the alias as filed and the local part it routes to.
void RecordAliasCreated(AliasService& service, AliasKind kind, std::string_view alias);

// Records an outgoing alias whose creation a killed node left unfinished, completed now.
void RecordCreationCompleted(AliasService& service, const CompletedCreation& creation);

// Records a refused alias, at a lower priority than a creation.
void RecordAliasRefused(AliasService& service, AliasKind kind, std::string_view alias,
                        AliasRefusal reason);

// Records a caller refused an alias for a local part the forbidden list names.
void RecordLocalPartRefused(AliasService& service);

// The refusal's name in the record: "in_use", "forbidden", "reserved_local_part".
std::string_view RefusalName(AliasRefusal reason);

}  // namespace quorax
