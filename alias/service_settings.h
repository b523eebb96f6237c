#pragma once

#include <cstddef>
#include <string>

namespace quorax {

// The service's settings, lines 5 to 8 of the configuration file, each taken whole: a blank
// before or after a value stays part of it.
struct ServiceSettings {
  std::string AliasDatabasePath;
  std::string UserListPath;
  std::string ForbiddenListPath;
  // Appended unchanged to a local part to form an address; it carries its own "@".
  std::string AddressSuffix;
};

// What the service takes from the configuration file: the BBS name of line 2 and its
// settings.
struct ServiceConfiguration {
  std::string BbsName;
  ServiceSettings settings;
};

// The number of lines the configuration file must have.
inline constexpr std::size_t kConfigurationLines = 9;

// Reads the first nine lines of the configuration file, untrimmed; later lines are never
// read. A file of fewer lines is Failure "Input Past End"; a file that cannot be opened throws
// the Failure of its system error.
ServiceConfiguration ReadServiceConfiguration(const std::string& path);

}  // namespace quorax
