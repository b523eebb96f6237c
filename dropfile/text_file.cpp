#include "dropfile/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "dropfile/conversions.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace quorax {

namespace {

constexpr char kEndOfFileMark = 0x1A;

[[noreturn]] void FailWithErrno(const std::string& path) {
  throw Failure{FailureCodeForPath(errno, path), 0};
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return descriptor_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return ::close(descriptor) == 0;
  }

 private:
  int descriptor_;
};

void WriteAll(int descriptor, const std::string& bytes, const std::string& path) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) FailWithErrno(path);
    written += static_cast<std::size_t>(n);
  }
}

// The file a write replaces: the target of a symbolic link, else the path itself.
std::string ReplacementTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  const std::string found = FindPathIgnoringCase(path);
  const FileDescriptor file(::open(found.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) FailWithErrno(found);
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailWithErrno(found);
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::vector<std::string> ReadPresentTextLines(const std::string& path, std::size_t count) {
  std::string bytes = ReadFileBytes(path);
  if (const std::size_t mark = bytes.find(kEndOfFileMark); mark != std::string::npos) {
    bytes.resize(mark);
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (lines.size() < count && at < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", at);
    const std::size_t lineEnd = end == std::string::npos ? bytes.size() : end;
    lines.push_back(bytes.substr(at, lineEnd - at));
    at = lineEnd;
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path, std::size_t count, bool trim) {
  std::vector<std::string> lines = ReadPresentTextLines(path, count);
  lines.resize(count);
  if (trim) {
    for (std::string& line : lines) line = Trim(line);
  }
  return lines;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  const std::string target = ReplacementTarget(FindPathIgnoringCase(path));
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";

  mode_t mode = 0644;
  if (struct stat existing{}; ::stat(target.c_str(), &existing) == 0)
    mode = existing.st_mode & 07777;

  std::string temporary = target + ".XXXXXX";
  FileDescriptor file(::mkstemp(temporary.data()));
  if (file.get() < 0) FailWithErrno(target);
  const auto discard = [&] { ::unlink(temporary.c_str()); };
  try {
    WriteAll(file.get(), content, target);
    if (::fchmod(file.get(), mode) != 0 || ::fsync(file.get()) != 0 || !file.Close()) {
      FailWithErrno(target);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) FailWithErrno(target);
  } catch (const Failure&) {
    discard();
    throw;
  }
}

}  // namespace quorax
