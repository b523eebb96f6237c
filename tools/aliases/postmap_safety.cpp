#include "tools/aliases/postmap_safety.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/failure.h"

namespace quorax {

namespace {

bool IsOwnOrRoots(uid_t owner) {
  return owner == ::geteuid() || owner == 0;
}

std::string OwnerText(uid_t owner) {
  return "user " + std::to_string(owner);
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

bool IsOwnRegularFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

bool OthersWrite(const struct stat& folder) {
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !IsOwnOrRoots(folder.st_uid);
}

}  // namespace

std::optional<std::string> TableFolderProblem(const std::string& folder,
                                              const std::vector<std::string>& tables) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return SystemErrorText(errno);
  if (!OthersWrite(info)) return std::nullopt;
  if ((info.st_mode & S_ISVTX) != 0) {
    bool allOwn = true;
    for (const std::string& table : tables) allOwn = allOwn && IsOwnRegularFile(table);
    if (allOwn) return std::nullopt;
    return "a sticky folder other users can write (mode " + ModeText(info.st_mode) +
           "), where the tables are not all this user's own";
  }
  return "a folder other users can write (mode " + ModeText(info.st_mode) + ", owner " +
         OwnerText(info.st_uid) + ")";
}

bool OthersCanWrite(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && OthersWrite(info);
}

std::optional<std::string> DatabaseFileProblem(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  if (S_ISLNK(info.st_mode)) return "a symbolic link";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (info.st_uid != ::geteuid()) return OwnerText(info.st_uid) + "'s file";
  return std::nullopt;
}

}  // namespace quorax
