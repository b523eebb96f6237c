#include "alias/store_uri.h"

#include <algorithm>
#include <array>

namespace quorax {

namespace {

constexpr std::array<std::string_view, 2> kUriSchemes{"postgresql://", "postgres://"};
constexpr std::string_view kPasswordName = "password";

// The URI's user information without its password. It ends at the first "@" before any "/",
// as libpq reads it, even when a "?" comes before that "@"; the rest follows it.
struct Authority {
  std::string user;
  std::string_view password;
  std::string_view rest;
};

Authority SplitUserInformation(std::string_view afterScheme) {
  const std::size_t end = afterScheme.find_first_of("@/");
  if (end == std::string_view::npos || afterScheme[end] != '@') return {"", "", afterScheme};
  const std::string_view userInformation = afterScheme.substr(0, end);
  const std::size_t colon = userInformation.find(':');
  return {std::string(userInformation.substr(0, colon)) + '@',
          colon == std::string_view::npos ? "" : userInformation.substr(colon + 1),
          afterScheme.substr(end + 1)};
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text with its %XX escapes decoded, as libpq decodes a parameter's name.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

bool NamesPassword(std::string_view parameter) {
  const std::string name = PercentDecoded(parameter.substr(0, parameter.find('=')));
  return name.ends_with(kPasswordName);
}

// Calls `use` with each parameter of the query, "name=value".
template <typename Use>
void ForEachParameter(std::string_view query, Use&& use) {
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    use(query.substr(0, end));
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
  }
}

// The query's parameters but those that name a password.
std::string WithoutPasswordParameters(std::string_view query) {
  std::string kept;
  ForEachParameter(query, [&](std::string_view parameter) {
    if (!NamesPassword(parameter)) kept += (kept.empty() ? "" : "&") + std::string(parameter);
  });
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

std::string WithoutUriPasswords(std::string_view text, std::string_view uri) {
  const std::size_t schemeEnd = uri.find("://");
  if (schemeEnd == std::string_view::npos) return std::string(text);
  const Authority authority = SplitUserInformation(uri.substr(schemeEnd + 3));
  std::vector<std::string_view> passwords{authority.password};
  const std::size_t queryStart = authority.rest.find('?');
  if (queryStart != std::string_view::npos) {
    ForEachParameter(authority.rest.substr(queryStart + 1), [&](std::string_view parameter) {
      const std::size_t equals = parameter.find('=');
      if (NamesPassword(parameter) && equals != std::string_view::npos) {
        passwords.push_back(parameter.substr(equals + 1));
      }
    });
  }
  // Built afresh, so that a "***" put in never forms a password with the text after it.
  std::string scrubbed;
  for (std::size_t at = 0; at < text.size();) {
    const auto found =
        std::find_if(passwords.begin(), passwords.end(), [&](std::string_view password) {
          return !password.empty() && text.substr(at).starts_with(password);
        });
    if (found == passwords.end()) {
      scrubbed += text[at++];
    } else {
      scrubbed += "***";
      at += found->size();
    }
  }
  return scrubbed;
}

}  // namespace quorax
