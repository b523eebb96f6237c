#include "alias/alias_rule.h"

namespace quorax {

namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool IsAliasCharacter(char c) {
  return IsAsciiLetterOrDigit(c) || c == '.' || c == '-' || c == '_';
}

bool IsValidAlias(std::string_view alias) {
  if (alias.empty() || alias.size() > kMaxAliasLength) return false;
  if (!IsAsciiLetterOrDigit(alias.front()) || alias.back() == '.') return false;
  if (alias.find("..") != std::string_view::npos) return false;
  for (const char c : alias) {
    if (!IsAliasCharacter(c)) return false;
  }
  return true;
}

}  // namespace quorax
