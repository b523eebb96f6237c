#pragma once

#include <memory>
#include <string_view>

#include "alias/alias_creation.h"
#include "alias/service_settings.h"

namespace quorax {

// Where the service keeps the aliases and the user list: the alias files, or a PostgreSQL
// database when line 5 of the configuration holds a connection URI. The dialogues ask the
// same of either; each answer and each creation reads the store afresh. A store that cannot be
// read or written throws the Failure that names it (a database by its URI without the
// password) and gives the reason.
class AliasStore {
 public:
  virtual ~AliasStore() = default;

  // True when the caller of the local part (compared exactly) has an outgoing alias.
  virtual bool HasOutgoingAlias(std::string_view localPart) = 0;
  // The caller's outgoing alias, as CreateOutgoingAlias files it in the alias files;
  // `completed` hears of a creation a killed node left unfinished and completed on the way (a
  // store that keeps no journal has none).
  virtual AliasVerdict CreateOutgoingAlias(std::string_view alias, std::string_view localPart,
                                           const CompletionNotice& completed = {}) = 0;
  // One more incoming alias of the caller, lower-cased, as CreateIncomingAlias files it.
  virtual AliasVerdict CreateIncomingAlias(std::string_view alias, std::string_view localPart,
                                           const CompletionNotice& completed = {}) = 0;
};

// The store the settings name. Nothing is opened or connected until the store is asked
// something; `node` is the node a database records with each alias created.
std::unique_ptr<AliasStore> MakeAliasStore(const ServiceSettings& settings, int node);

}  // namespace quorax
