#pragma once

#include <cstddef>
#include <string_view>

namespace quorax {

// The longest alias a caller may choose.
inline constexpr std::size_t kMaxAliasLength = 10;

// True for the characters a plain e-mail local part is made of here: ASCII letters, digits,
// ".", "-" and "_".
bool IsAliasCharacter(char c);

// True for an alias that is a plain e-mail local part: 1 to 10 ASCII letters, digits, ".",
// "-" and "_", beginning with a letter or a digit, without ".." and not ending with ".".
// Nothing else may reach the alias files: a blank would split a line in two fields, and a
// mail gateway treats characters such as "|", "/", "@", ":" or quotes as pipes, files or
// routes.
bool IsValidAlias(std::string_view alias);

}  // namespace quorax
