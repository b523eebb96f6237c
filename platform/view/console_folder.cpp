#include "platform/view/console_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace quorax {

namespace {

// Writing by the group, and anything at all by others: what makes a folder not private.
constexpr mode_t kOpenToOthers = 0027;
// The door's own name for its folder, with its user's uid after it.
constexpr std::string_view kNamedFolderPrefix = "quorax-";

std::string FolderText(const std::string& folder) {
  return "the console folder " + folder;
}

std::string ModeText(mode_t mode) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04o", static_cast<unsigned>(mode & 07777));
  return text.data();
}

// Why what lstat found at `folder` is no private folder of `expected`; empty when it is one.
std::string FolderProblem(const std::string& folder, const struct stat& info, uid_t expected) {
  if (S_ISLNK(info.st_mode)) {
    return FolderText(folder) + " is a link of " + UserText(info.st_uid) + ", not a folder";
  }
  if (!S_ISDIR(info.st_mode)) {
    return FolderText(folder) + " is a file of " + UserText(info.st_uid) + ", not a folder";
  }
  if (info.st_uid != expected) {
    return FolderText(folder) + " belongs to " + UserText(info.st_uid) + ", not to " +
           UserText(expected);
  }
  if ((info.st_mode & kOpenToOthers) != 0) {
    return FolderText(folder) + " is open to others (mode " + ModeText(info.st_mode) + ", owner " +
           UserText(info.st_uid) + ")";
  }
  return {};
}

std::string SystemProblem(const std::string& folder, std::string_view doing, int error) {
  return FolderText(folder) + " " + std::string(doing) + ": " + std::strerror(error);
}

// Why `folder`, which the door did not open, is not its own: what is there, else the reason.
std::string UnopenedFolderProblem(const std::string& folder, uid_t expected, int error) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return SystemProblem(folder, "cannot be read", errno);
  std::string problem = FolderProblem(folder, info, expected);
  return problem.empty() ? SystemProblem(folder, "cannot be opened", error) : problem;
}

// The folder the door has just created, which nobody else can have made private to them: the
// mode and group of the setting.
std::string SetUpCreatedFolder(const std::string& folder, int descriptor, bool groupAccess) {
  if (groupAccess && ::fchown(descriptor, static_cast<uid_t>(-1), ::getegid()) != 0) {
    return SystemProblem(folder, "cannot be given the door's group", errno);
  }
  if (::fchmod(descriptor, groupAccess ? 0750 : 0700) != 0) {
    return SystemProblem(folder, "cannot be made private", errno);
  }
  return {};
}

// The uid a folder's last component names (quorax-1000 names 1000), if it names one.
std::optional<uid_t> NamedDoorUser(const std::string& folder) {
  std::string_view name(folder);
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  if (!name.starts_with(kNamedFolderPrefix)) return std::nullopt;
  name.remove_prefix(kNamedFolderPrefix.size());
  uid_t user = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), user);
  if (name.empty() || error != std::errc{} || end != name.data() + name.size()) {
    return std::nullopt;
  }
  return user;
}

}  // namespace

std::string UserText(uid_t user) {
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  const std::string uid = "uid " + std::to_string(user);
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return uid;
  }
  return "user " + std::string(found->pw_name) + " (" + uid + ")";
}

std::string PrepareConsoleFolder(const std::string& folder, bool groupAccess) {
  const bool created = ::mkdir(folder.c_str(), 0700) == 0;
  if (!created && errno != EEXIST) return SystemProblem(folder, "cannot be made", errno);
  const FileDescriptor opened(
      ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (opened.get() < 0) return UnopenedFolderProblem(folder, ::geteuid(), errno);
  struct stat info {};
  if (::fstat(opened.get(), &info) != 0) return SystemProblem(folder, "cannot be read", errno);
  // Another user may have put a folder of their own in place of the one just made.
  if (created && info.st_uid == ::geteuid()) {
    return SetUpCreatedFolder(folder, opened.get(), groupAccess);
  }
  return FolderProblem(folder, info, ::geteuid());
}

ConsoleFolderTrust TrustConsoleFolder(const std::string& folder) {
  const uid_t expected = NamedDoorUser(folder).value_or(::geteuid());
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    const int error = errno;
    return {.doorUser = std::nullopt,
            .missing = error == ENOENT,
            .problem = SystemProblem(folder, "cannot be read", error)};
  }
  std::string problem = FolderProblem(folder, info, expected);
  if (!problem.empty()) return {.doorUser = std::nullopt, .missing = false, .problem = problem};
  return {.doorUser = expected, .missing = false, .problem = {}};
}

}  // namespace quorax
