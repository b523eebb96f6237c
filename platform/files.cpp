#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/failure.h"
#include "platform/text.h"

namespace quorax {

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

bool IsBadFileName(const std::string& path) {
  return path.empty() || path.find('\0') != std::string::npos;
}

std::string FindPathIgnoringCase(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return path;
  const std::unique_ptr<DIR, DirectoryCloser> entries(::opendir(directory.c_str()));
  if (!entries) return path;
  while (const dirent* entry = ::readdir(entries.get())) {
    if (EqualIgnoringAsciiCase(entry->d_name, name)) {
      return slash == std::string::npos ? std::string(entry->d_name) : directory + entry->d_name;
    }
  }
  return path;
}

int16_t FailureCodeForPath(int error, const std::string& path) {
  if (IsBadFileName(path)) return failure_code::kBadFileName;
  if (error == ENOENT) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !Exists(path.substr(0, slash))) {
      return failure_code::kPathNotFound;
    }
  }
  return FailureCodeFromErrno(error);
}

void ThrowPathFailure(const std::string& path) {
  throw Failure{FailureCodeForPath(errno, path), 0};
}

FileDescriptor::~FileDescriptor() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool FileDescriptor::Close() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor < 0 || ::close(descriptor) == 0;
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(descriptor, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

FileDescriptor OpenFileOrThrow(const std::string& path, int flags) {
  if (IsBadFileName(path)) throw Failure{failure_code::kBadFileName, 0};
  FileDescriptor file(::open(path.c_str(), flags, 0666));
  if (file.get() < 0) ThrowPathFailure(path);
  return file;
}

}  // namespace quorax
