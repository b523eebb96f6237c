#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorax {

// The door's version number, "1.01".
std::string VersionNumber();

// What the program prints instead of running a call when its only argument asks for it:
// the usage for --help, the version for --version; nothing for any other command line.
std::optional<std::string> InformationAsked(const std::vector<std::string>& arguments);

}  // namespace quorax
