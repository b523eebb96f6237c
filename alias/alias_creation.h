#pragma once

#include <string_view>

#include "alias/service_settings.h"

namespace quorax {

// What became of an alias a caller asked for.
enum class AliasVerdict { kCreated, kInUse, kForbidden };

// Files a caller's outgoing alias when no alias-database line holds it and the forbidden
// list does not name it: "alias localpart" goes to the alias database and "localpart alias"
// to the user list, the alias as typed. Both lines are written or neither. The check and the
// appends run under the alias database's lock, so that of two nodes asking for one alias at
// once only one gets it. A file that cannot be read or written throws its Failure.
AliasVerdict CreateOutgoingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart);

// Files one more incoming alias of a caller by the same checks, under the same lock: the
// line "alias localpart", lower-cased, goes to the alias database.
AliasVerdict CreateIncomingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart);

}  // namespace quorax
