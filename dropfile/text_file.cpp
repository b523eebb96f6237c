#include "dropfile/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quorax {

namespace {

constexpr char kEndOfFileMark = 0x1A;

// The file a write replaces: the target of a symbolic link, else the path itself.
std::string ReplacementTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The file a rewrite replaces, open for writing: what the new file must keep of it.
struct OriginalFile {
  FileDescriptor file;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Opens the file to be replaced for writing, which proves the door may write it (a read-only
// file is Failure 70); none when there is no file yet. Only a regular file is rewritten.
std::optional<OriginalFile> OpenOriginal(const std::string& target) {
  FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0 && errno == ENOENT) return std::nullopt;
  if (file.get() < 0) ThrowPathFailure(target);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowPathFailure(target);
  if (!S_ISREG(info.st_mode)) throw Failure{failure_code::kPathFileAccessError, 0};
  return OriginalFile{std::move(file), static_cast<mode_t>(info.st_mode & 07777), info.st_uid,
                      info.st_gid};
}

// A directory that takes no new file, or no rename over a file of another owner.
bool RefusedByTheDirectory(int error) {
  return error == EACCES || error == EPERM;
}

// Gives the new file the owner and group of the old one, so that the BBS's own user can go on
// rewriting it. False when the door may not (it is not root and not the owner).
bool TakeOwner(const FileDescriptor& file, const OriginalFile& original) {
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return false;
  if (info.st_uid == original.owner && info.st_gid == original.group) return true;
  return ::fchown(file.get(), original.owner, original.group) == 0;
}

// A temporary file that is removed unless it took the place of the old one.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target)
      : path_(target + ".XXXXXX"), file_(::mkstemp(path_.data())), created_(file_.get() >= 0) {}
  ~TemporaryFile() {
    if (created_ && !renamed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Created() const { return created_; }
  FileDescriptor& File() { return file_; }
  bool RenameOver(const std::string& target) {
    renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
    return renamed_;
  }

 private:
  std::string path_;
  FileDescriptor file_;
  bool created_;
  bool renamed_ = false;
};

// Writes the content to a temporary file beside the target, flushes it and renames it over
// the target: a failure halfway leaves the old file whole. False, with nothing changed, when
// the old file exists but no temporary file can take its place (a directory the door may not
// write into, an owner the door may not give).
bool ReplaceThroughTemporary(const std::string& target, std::string_view content,
                             const OriginalFile* original) {
  constexpr mode_t kNewFileMode = 0644;
  TemporaryFile temporary(target);
  if (!temporary.Created()) {
    if (original != nullptr && RefusedByTheDirectory(errno)) return false;
    ThrowPathFailure(target);
  }
  FileDescriptor& file = temporary.File();
  if (original != nullptr && !TakeOwner(file, *original)) return false;
  const mode_t mode = original != nullptr ? original->mode : kNewFileMode;
  if (!WriteAll(file.get(), content, 0) || ::fchmod(file.get(), mode) != 0 ||
      ::fsync(file.get()) != 0 || !file.Close()) {
    ThrowPathFailure(target);
  }
  if (temporary.RenameOver(target)) return true;
  if (original != nullptr && RefusedByTheDirectory(errno)) return false;
  ThrowPathFailure(target);
}

// Writes the content over the old file itself: the way left when no temporary file can take
// its place. Owner, group and permissions stay as they are.
void RewriteInPlace(OriginalFile& original, const std::string& target, std::string_view content) {
  FileDescriptor& file = original.file;
  if (!WriteAll(file.get(), content, 0) ||
      ::ftruncate(file.get(), static_cast<off_t>(content.size())) != 0 ||
      ::fsync(file.get()) != 0 || !file.Close()) {
    ThrowPathFailure(target);
  }
}

}  // namespace

std::string ReplaceFileName(std::string_view path, std::size_t nameLength, std::string_view name) {
  const std::size_t keep = path.size() > nameLength ? path.size() - nameLength : 0;
  return std::string(path.substr(0, keep)) + std::string(name);
}

std::string ReadFileBytes(const std::string& path) {
  return ReadRegularFile(FindPathIgnoringCase(path));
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
  if (IsBadFileName(path)) throw Failure{failure_code::kBadFileName, 0};
  const std::string target = ReplacementTarget(FindPathIgnoringCase(path));
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  std::optional<OriginalFile> original = OpenOriginal(target);
  if (ReplaceThroughTemporary(target, content, original ? &*original : nullptr)) return;
  RewriteInPlace(*original, target, content);
}

}  // namespace quorax
