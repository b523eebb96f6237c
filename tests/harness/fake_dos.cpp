#include "tests/harness/fake_dos.h"

#include <unistd.h>

#include "platform/files.h"

namespace quorax::testing {

std::string FakeDos::EnvironmentValue(std::string_view name) const {
  const auto found = environment.find(name);
  return found == environment.end() ? std::string() : found->second;
}

bool FakeDos::FileExists(const std::string& path) const {
  return !path.empty() && ::access(FindPathIgnoringCase(path).c_str(), R_OK) == 0;
}

int FakeDos::RunShell(const std::string& command) {
  shellCommands.push_back(command);
  return shellStatus;
}

}  // namespace quorax::testing
