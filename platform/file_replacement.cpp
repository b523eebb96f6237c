#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/failure.h"

namespace quorax {

namespace {

// Bytes gathered before they are written to the temporary file.
constexpr std::size_t kWriteBlock = std::size_t{1} << 16;

constexpr mode_t kNewFileMode = 0644;

// The file a replacement replaces: the target of a symbolic link, else the path itself. An
// empty name or one holding a NUL byte (which would cut it short) is Failure 64.
std::string ReplacementTarget(const std::string& path) {
  if (IsBadFileName(path)) throw Failure{failure_code::kBadFileName, 0};
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Opens the file to be replaced for writing, which proves that it may be written (a read-only
// file is Failure 70); none when there is no file yet. Only a regular file is replaced.
std::optional<ReplacedFile> OpenReplacedFile(const std::string& target) {
  FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0 && errno == ENOENT) return std::nullopt;
  if (file.get() < 0) ThrowPathFailure(target);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowPathFailure(target);
  if (!S_ISREG(info.st_mode)) throw Failure{failure_code::kPathFileAccessError, 0};
  return ReplacedFile{std::move(file), static_cast<mode_t>(info.st_mode & 07777), info.st_uid,
                      info.st_gid};
}

// A directory that takes no new file, or no rename over a file of another owner.
bool RefusedByTheDirectory(int error) {
  return error == EACCES || error == EPERM;
}

// Gives the new file the owner and group of the old one, so that the user who owns it (a
// BBS's, a mail system's) can go on rewriting it. False when that may not be done (not root
// and not the owner).
bool TakeOwner(const FileDescriptor& file, const ReplacedFile& original) {
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return false;
  if (info.st_uid == original.owner && info.st_gid == original.group) return true;
  return ::fchown(file.get(), original.owner, original.group) == 0;
}

// Writes the bytes of the file at `from` at the descriptor's position.
bool CopyFileTo(const std::string& from, int to) {
  const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return false;
  std::string block(kWriteBlock, '\0');
  for (;;) {
    const ssize_t n = ::read(source.get(), block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    if (!WriteAll(to, std::string_view(block.data(), static_cast<std::size_t>(n)))) return false;
  }
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target)
    : path_(target + ".XXXXXX"), file_(::mkstemp(path_.data())), created_(file_.get() >= 0) {}

TemporaryFile::~TemporaryFile() {
  if (created_ && !renamed_) ::unlink(path_.c_str());
}

bool TemporaryFile::RenameOver(const std::string& target) {
  renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
  return renamed_;
}

FileReplacement::FileReplacement(const std::string& path)
    : target_(ReplacementTarget(path)), original_(OpenReplacedFile(target_)) {
  temporary_.emplace(target_);
  if (!temporary_->Created()) {
    if (!original_ || !RefusedByTheDirectory(errno)) ThrowPathFailure(target_);
    temporary_.reset();
  } else if (original_ && !TakeOwner(temporary_->File(), *original_)) {
    temporary_.reset();
  }
  buffer_.reserve(kWriteBlock);
}

// Content written in place waits in the buffer until the commit, so that the old file stays
// whole until then.
void FileReplacement::Write(std::string_view bytes) {
  buffer_ += bytes;
  if (temporary_ && buffer_.size() >= kWriteBlock) WriteBuffer(temporary_->File());
}

void FileReplacement::Commit() {
  if (temporary_ && ReplaceThroughTemporary()) return;
  RewriteInPlace();
}

void FileReplacement::WriteBuffer(const FileDescriptor& file) {
  if (!WriteAll(file.get(), buffer_)) ThrowPathFailure(target_);
  buffer_.clear();
}

// Flushes the temporary file to the disk and renames it over the target. False when the
// directory refuses the rename over the old file, which is then written in place.
bool FileReplacement::ReplaceThroughTemporary() {
  FileDescriptor& file = temporary_->File();
  WriteBuffer(file);
  const mode_t mode = original_ ? original_->mode : kNewFileMode;
  if (::fchmod(file.get(), mode) != 0 || ::fsync(file.get()) != 0 || !file.Close()) {
    ThrowPathFailure(target_);
  }
  if (temporary_->RenameOver(target_)) return true;
  if (!original_ || !RefusedByTheDirectory(errno)) ThrowPathFailure(target_);
  return false;
}

// Writes the content over the old file itself: the way left when no temporary file can take
// its place. Owner, group and permissions stay as they are.
void FileReplacement::RewriteInPlace() {
  FileDescriptor& file = original_->file;
  if (temporary_ ? !CopyFileTo(temporary_->Path(), file.get()) : !WriteAll(file.get(), buffer_)) {
    ThrowPathFailure(target_);
  }
  const off_t size = ::lseek(file.get(), 0, SEEK_CUR);
  if (size < 0 || ::ftruncate(file.get(), size) != 0 || ::fsync(file.get()) != 0 || !file.Close()) {
    ThrowPathFailure(target_);
  }
}

}  // namespace quorax
