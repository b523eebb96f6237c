#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/process/failure.h"
#include "terminal/text.h"

namespace quorax {

namespace {

constexpr const char* kBadNameReason = "empty name or a NUL byte in it";

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

// Reads `length` bytes from `offset` on, going on after partial and interrupted reads; fewer
// only where the file ends. A read error throws the Failure of its system error.
std::size_t ReadFully(int descriptor, char* into, std::size_t length, off_t offset,
                      const std::string& path) {
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n =
        ::pread(descriptor, into + got, length - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowPathFailure(path);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

Failure TooLarge(const std::string& path) {
  return {failure_code::kPathFileAccessError, 0, path, "larger than a file the door reads whole"};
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

std::string ReadFailureReason(const std::string& path) {
  if (IsBadFileName(path)) return kBadNameReason;
  const FileDescriptor file(
      ::open(FindPathIgnoringCase(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return SystemErrorText(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) == 0 && S_ISDIR(info.st_mode)) return "a directory";
  return {};
}

void ThrowPathFailure(const std::string& path) {
  const int error = errno;
  throw Failure{FailureCodeForPath(error, path), 0, path, SystemErrorText(error)};
}

FileDescriptor::~FileDescriptor() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool FileDescriptor::Close() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor < 0 || ::close(descriptor) == 0;
}

bool WriteAll(int descriptor, std::string_view bytes, std::optional<off_t> offset) {
  while (!bytes.empty()) {
    const ssize_t n = offset ? ::pwrite(descriptor, bytes.data(), bytes.size(), *offset)
                             : ::write(descriptor, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    if (offset) *offset += n;
  }
  return true;
}

FileDescriptor OpenFileOrThrow(const std::string& path, int flags) {
  if (IsBadFileName(path)) throw Failure{failure_code::kBadFileName, 0, path, kBadNameReason};
  FileDescriptor file(::open(path.c_str(), flags, 0666));
  if (file.get() < 0) ThrowPathFailure(path);
  return file;
}

FileDescriptor OpenRegularFile(const std::string& path, int flags) {
  FileDescriptor file =
      OpenFileOrThrow(FindPathIgnoringCase(path), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowPathFailure(path);
  if (!S_ISREG(info.st_mode)) {
    throw Failure{failure_code::kPathFileAccessError, 0, path, "not a regular file"};
  }
  return file;
}

std::string ReadRegularFile(const std::string& path) {
  const FileDescriptor file = OpenRegularFile(path);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowPathFailure(path);
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > kMaxReadFileSize) throw TooLarge(path);
  // One byte more than the size shows a file that grew since; it may grow up to the limit.
  std::string bytes(size + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    got += ReadFully(file.get(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(got),
                     path);
    if (got < bytes.size()) break;
    if (got > kMaxReadFileSize) throw TooLarge(path);
    bytes.resize(std::min(bytes.size() * 2, kMaxReadFileSize + 1));
  }
  bytes.resize(got);
  return bytes;
}

std::string ReadRegularFileAt(const std::string& path, off_t offset, std::size_t length) {
  const FileDescriptor file = OpenRegularFile(path);
  std::string bytes(length, '\0');
  bytes.resize(ReadFully(file.get(), bytes.data(), length, offset, path));
  return bytes;
}

}  // namespace quorax
