#pragma once

#include <functional>
#include <memory>

#include "alias/alias_store.h"

namespace quorax {

// The points of a creation in the database at which a node may be killed: the transaction
// begun, the alias found free, the row inserted (not yet committed), the transaction committed.
enum class DatabaseStep { kBegun, kFoundFree, kInserted, kCommitted };

// Called at each of those points; tests stop the process there.
using DatabaseStepWatch = std::function<void(DatabaseStep)>;

// The store in the PostgreSQL database of the settings' URI (line 5); the forbidden list stays
// the file of line 7. Each question and each creation is one connection, made when it is asked
// (within the connect timeout), and each creation one transaction of parameterised statements:
// the caller's outgoing or incoming alias is one row, so it is there whole or not at all, and
// the database's unique indexes decide between nodes that ask at the same moment. A build
// without libpq fails here with "Device Unavailable".
std::unique_ptr<AliasStore> MakeDatabaseAliasStore(const ServiceSettings& settings, int node,
                                                   DatabaseStepWatch watch = {});

}  // namespace quorax
