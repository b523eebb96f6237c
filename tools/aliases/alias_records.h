#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorax {

// A line of the alias database ("alias localpart") or the user list ("localpart alias"):
// its word, up to the first blank, and the rest after that blank.
struct AliasRecord {
  std::string_view word;
  std::string_view rest;
};

// The line split at its first blank; nothing for a line without a blank.
std::optional<AliasRecord> SplitRecord(std::string_view line);

// The longest local part an address may have (RFC 5321).
inline constexpr std::size_t kMaxLocalPartLength = 64;

// Why a local part cannot stand before the address suffix in a mail server's table, if it
// cannot ("is empty", "holds a blank", ...): it is empty or too long, or holds a blank, a
// control character, a byte outside printable ASCII or a character that ends or splits an
// address there (a comma separates addresses, "@" starts the domain).
std::optional<std::string> LocalPartFault(std::string_view localPart);

// True for a suffix that makes an address of a local part: "@" and a domain of printable
// ASCII without blanks or address separators.
bool IsUsableAddressSuffix(std::string_view suffix);

}  // namespace quorax
