#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorax {

// True when the alias-database setting (line 5 of the configuration) is a libpq connection URI,
// postgresql://... or postgres://...: the aliases and the user list then live in that
// PostgreSQL database, and the user-list setting is not used.
bool IsDatabaseUri(std::string_view setting);

// The URI as every message names the store: without the password of its user information
// (postgresql://user:secret@host/db gives postgresql://user@host/db) and without a parameter
// whose name ends in "password" (password=, sslpassword=).
std::string UriWithoutPassword(std::string_view uri);

// The text with every password of the URI in it replaced by "***": libpq's message about a
// URI it cannot read quotes the part it stumbled on, which may be the password.
std::string WithoutUriPasswords(std::string_view text, std::string_view uri);

}  // namespace quorax
