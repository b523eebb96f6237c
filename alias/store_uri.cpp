#include "alias/store_uri.h"

#include <array>

namespace quorax {

namespace {

constexpr std::array<std::string_view, 2> kUriSchemes{"postgresql://", "postgres://"};
constexpr std::string_view kPasswordName = "password";

// The URI's user information without its password. It ends at the first "@" before any "/",
// as libpq reads it, even when a "?" comes before that "@"; the rest follows it.
struct Authority {
  std::string user;
  std::string_view rest;
};

Authority SplitUserInformation(std::string_view afterScheme) {
  const std::size_t end = afterScheme.find_first_of("@/");
  if (end == std::string_view::npos || afterScheme[end] != '@') return {"", afterScheme};
  const std::string_view userInformation = afterScheme.substr(0, end);
  return {std::string(userInformation.substr(0, userInformation.find(':'))) + '@',
          afterScheme.substr(end + 1)};
}

bool NamesPassword(std::string_view parameter) {
  const std::string_view name = parameter.substr(0, parameter.find('='));
  return name.size() >= kPasswordName.size() &&
         name.substr(name.size() - kPasswordName.size()) == kPasswordName;
}

// The query's parameters but those that name a password.
std::string WithoutPasswordParameters(std::string_view query) {
  std::string kept;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view parameter = query.substr(0, end);
    if (!NamesPassword(parameter)) kept += (kept.empty() ? "" : "&") + std::string(parameter);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
  }
  return kept;
}

}  // namespace

bool IsDatabaseUri(std::string_view setting) {
  for (const std::string_view scheme : kUriSchemes) {
    if (setting.starts_with(scheme)) return true;
  }
  return false;
}

std::string UriWithoutPassword(std::string_view uri) {
  const std::size_t schemeEnd = uri.find("://");
  if (schemeEnd == std::string_view::npos) return std::string(uri);
  const Authority authority = SplitUserInformation(uri.substr(schemeEnd + 3));
  const std::size_t queryStart = authority.rest.find('?');
  std::string redacted = std::string(uri.substr(0, schemeEnd + 3)) + authority.user +
                         std::string(authority.rest.substr(0, queryStart));
  if (queryStart == std::string_view::npos) return redacted;
  const std::string query = WithoutPasswordParameters(authority.rest.substr(queryStart + 1));
  return query.empty() ? redacted : redacted + '?' + query;
}

}  // namespace quorax
