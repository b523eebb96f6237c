#pragma once

#include <string>

#include "alias/pgsql_connection.h"

namespace quorax {

// The store's tables in the database: quorax_aliases, one row per alias (the alias, its
// owner's local part, outgoing or incoming, when and on which node it was created), with a
// unique index on the alias in any ASCII letter case and a unique index on the local part of
// the outgoing rows, so that the database itself keeps two nodes from handing out one alias or
// one caller two outgoing aliases; the view quorax_users, the user list, is the outgoing rows.
// quorax_schema holds the schema's version.
inline constexpr int kSchemaVersion = 1;

// The unique indexes, as a unique violation names them.
inline constexpr const char* kAliasIndex = "quorax_aliases_alias";
inline constexpr const char* kOutgoingIndex = "quorax_aliases_outgoing";

// The schema's version in the database; 0 when it has no Quorax tables.
int SchemaVersion(PgsqlConnection& connection);

// Fails with "Path/File access error" and a reason that says what to do, unless the database
// holds the schema of kSchemaVersion.
void RequireSchema(PgsqlConnection& connection);

// What InitialiseSchema found and did.
struct SchemaChange {
  int before;  // 0: no Quorax tables
  int after;
};

// Creates the tables, or brings an older schema to kSchemaVersion, in one transaction that
// other inits wait for; a database that holds the current schema is left as it is. A newer
// schema than this program knows fails with "Path/File access error".
SchemaChange InitialiseSchema(PgsqlConnection& connection);

}  // namespace quorax
