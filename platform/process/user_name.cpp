#include "platform/process/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace quorax {

std::string RealUserName() {
  const uid_t user = ::getuid();
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return "uid " + std::to_string(user);
}

}  // namespace quorax
