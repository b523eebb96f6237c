// Feeds arbitrary bytes as line 5 of the configuration to the store's URI handling: no crash,
// the URI as messages name it keeps no password in its user information, and a message that
// quotes the URI whole keeps none either (a password with a "*" may meet the "***" put in its
// place).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "alias/store_uri.h"

namespace {

// The user information of the URI, found the way libpq finds it: up to the first "@" before
// any "/"; empty when there is none.
std::string_view UserInformation(std::string_view uri) {
  const std::size_t scheme = uri.find("://");
  if (scheme == std::string_view::npos) return {};
  const std::string_view rest = uri.substr(scheme + 3);
  const std::size_t end = rest.find_first_of("@/");
  if (end == std::string_view::npos || rest[end] != '@') return {};
  return rest.substr(0, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string uri(reinterpret_cast<const char*>(data), size);
  const bool database = quorax::IsDatabaseUri(uri);
  const std::string named = quorax::UriWithoutPassword(uri);
  const std::string message = quorax::WithoutUriPasswords("bad token: \"" + uri + "\"", uri);
  const std::string_view user = UserInformation(uri);
  const std::size_t colon = user.find(':');
  if (!database || colon == std::string_view::npos || colon + 1 == user.size()) return 0;
  // The name goes on after the scheme with the user alone.
  const std::string userAlone =
      std::string(uri.substr(0, uri.find("://") + 3)) + std::string(user.substr(0, colon)) + '@';
  if (!named.starts_with(userAlone)) std::abort();
  const std::string_view password = user.substr(colon + 1);
  if (message.find(password) != std::string::npos && password.find('*') == std::string_view::npos) {
    std::abort();
  }
  return 0;
}
