#include "platform/files/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "platform/files/files.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

// Mount options that keep flock(2) locks on one host (nfs(5)).
constexpr std::string_view kLocalLockOptions[] = {"nolock", "local_lock=flock", "local_lock=all"};

// Why the file does not open with `flags`; empty when it does.
std::string OpenProblem(const std::string& path, int flags) {
  const FileDescriptor file(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  return file.get() < 0 ? SystemErrorText(errno) : std::string();
}

// A mount point as mountinfo writes it, with blanks and the like as octal escapes (\040).
std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits(field.substr(i + 1, 3));
      char* end = nullptr;
      const long value = std::strtol(digits.c_str(), &end, 8);
      if (end == digits.c_str() + 3) {
        text += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

bool Holds(std::string_view mountPoint, std::string_view path) {
  if (mountPoint == "/") return true;
  return path.starts_with(mountPoint) &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The file system type and its options of one mountinfo line, after the " - " separator.
struct MountLine {
  std::string mountPoint;
  std::string type;
  std::string options;
};

bool ParseMountLine(const std::string& line, MountLine& mount) {
  std::istringstream fields(line);
  std::string id, parent, device, root, point;
  if (!(fields >> id >> parent >> device >> root >> point)) return false;
  for (std::string field; fields >> field;) {
    if (field != "-") continue;
    std::string source;
    if (!(fields >> mount.type >> source >> mount.options)) return false;
    mount.mountPoint = Unescaped(point);
    return true;
  }
  return false;
}

std::string ReadMountInfo() {
  try {
    return ReadRegularFile("/proc/self/mountinfo");
  } catch (const Failure&) {
    return {};
  }
}

}  // namespace

std::vector<std::string> FileAccessProblems(const std::string& path, FileUse use) {
  if (IsBadFileName(path)) return {"has no name"};
  const std::string found = FindPathIgnoringCase(path);
  struct stat info {};
  if (::stat(found.c_str(), &info) != 0) {
    if (errno == ENOENT && use == FileUse::kAppend) return {};
    return {"cannot be found: " + SystemErrorText(errno)};
  }
  if (S_ISDIR(info.st_mode)) return {"is a directory, not a file"};
  if (!S_ISREG(info.st_mode)) return {"is no regular file"};
  std::vector<std::string> problems;
  if (use != FileUse::kAppend) {
    if (std::string why = OpenProblem(found, O_RDONLY); !why.empty()) {
      problems.push_back("cannot be read: " + why);
    }
  }
  if (use != FileUse::kRead) {
    if (std::string why = OpenProblem(found, O_WRONLY | O_APPEND); !why.empty()) {
      problems.push_back("cannot be written: " + why);
    }
  }
  return problems;
}

std::string FolderWriteProblem(const std::string& folder) {
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return {};
  return SystemErrorText(errno);
}

std::string CurrentFolderPath() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : ".";
}

std::string LockSharingProblem(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(FindPathIgnoringCase(path).c_str(), resolved) == nullptr) return {};
  return LockSharingProblemOf(ReadMountInfo(), resolved);
}

std::string LockSharingProblemOf(std::string_view mountInfo, std::string_view resolvedPath) {
  std::istringstream lines{std::string(mountInfo)};
  MountLine holder;
  for (std::string line; std::getline(lines, line);) {
    MountLine mount;
    if (!ParseMountLine(line, mount) || !Holds(mount.mountPoint, resolvedPath)) continue;
    // A later mount on the same point covers an earlier one.
    if (mount.mountPoint.size() >= holder.mountPoint.size()) holder = mount;
  }
  if (!holder.type.starts_with("nfs")) return {};
  const std::string options = "," + holder.options + ",";
  for (const std::string_view option : kLocalLockOptions) {
    if (options.find("," + std::string(option) + ",") != std::string::npos) {
      return "is on NFS mounted with " + std::string(option) + " (" + holder.mountPoint +
             "): its locks do not reach the other hosts";
    }
  }
  return {};
}

}  // namespace quorax
