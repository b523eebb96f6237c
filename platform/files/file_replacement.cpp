#include "platform/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <utility>

#include "platform/process/failure.h"

namespace quorax {

namespace {

// Bytes gathered before they are written to the temporary file.
constexpr std::size_t kWriteBlock = std::size_t{1} << 16;

// The mode a new file gets: 0666 less the umask, as open(2) would give it.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a replacement replaces: with links followed, the target of a symbolic link, else
// the path itself. An empty name or one holding a NUL byte (which would cut it short) is
// Failure 64.
std::string ReplacementTarget(const std::string& path, LinkAtPath link) {
  if (IsBadFileName(path)) throw Failure{failure_code::kBadFileName, 0};
  if (link == LinkAtPath::kReplaced) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Opens the file to be replaced for writing, which proves that it may be written (a read-only
// file is Failure 70); none when there is no file yet, nor when a symbolic link or another
// user's file stands at the path of a replacement that replaces links (the new file then owes
// that file nothing). Only a regular file is replaced.
std::optional<ReplacedFile> OpenReplacedFile(const std::string& target, LinkAtPath link) {
  const int noFollow = link == LinkAtPath::kReplaced ? O_NOFOLLOW : 0;
  FileDescriptor file(
      ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
  if (file.get() < 0 && (errno == ENOENT || (noFollow != 0 && errno == ELOOP))) {
    return std::nullopt;
  }
  if (file.get() < 0) ThrowPathFailure(target);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowPathFailure(target);
  if (!S_ISREG(info.st_mode)) throw Failure{failure_code::kPathFileAccessError, 0};
  // Where links are replaced, so is a file another user owns: the new file is this user's own,
  // never the other's with the other's permissions.
  if (link == LinkAtPath::kReplaced && info.st_uid != ::geteuid()) return std::nullopt;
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

// Writes the bytes of the file open at `from`, from its start, at the position of `to`.
bool CopyFileTo(int from, int to) {
  std::string block(kWriteBlock, '\0');
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(from, block.data(), block.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    if (!WriteAll(to, std::string_view(block.data(), static_cast<std::size_t>(n)))) return false;
    offset += n;
  }
}

// The directory that holds `path`.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside `target` that no file has yet is looked for this many times.
constexpr int kNameTries = 100;

// `target` followed by a dot and six random letters or digits.
std::string RandomNameBeside(const std::string& target) {
  static constexpr char kCharacters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string name = target + '.';
  for (int i = 0; i < 6; ++i) name += kCharacters[random() % (sizeof(kCharacters) - 1)];
  return name;
}

// Opens a temporary file beside `target`: one without a name where the file system can make
// it and /proc can give it a name later, else a named one, whose name goes to `namedPath`. -1
// when neither can be made, with errno telling why.
int OpenTemporaryFile(const std::string& target, std::string& namedPath) {
  if (::access("/proc/self/fd", F_OK) == 0) {
    const int anonymous = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (anonymous >= 0) return anonymous;
  }
  std::string path = target + ".XXXXXX";
  const int named = ::mkostemp(path.data(), O_CLOEXEC);
  if (named >= 0) namedPath = std::move(path);
  return named;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target) : file_(OpenTemporaryFile(target, path_)) {}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty() && !renamed_) ::unlink(path_.c_str());
}

bool TemporaryFile::RenameOver(const std::string& target) {
  if (path_.empty() && !GiveName(target)) return false;
  renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
  return renamed_;
}

// Links the file without a name to a new name beside the target, through its /proc entry
// (linkat with AT_EMPTY_PATH would need a privilege). rename then puts it in the target's
// place, since linkat never replaces a name.
bool TemporaryFile::GiveName(const std::string& target) {
  const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = RandomNameBeside(target);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      path_ = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

FileReplacement::FileReplacement(const std::string& path, LinkAtPath link)
    : target_(ReplacementTarget(path, link)), original_(OpenReplacedFile(target_, link)) {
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
// directory refuses the rename over the old file, which is then written in place. The file
// stays open until it has its name: a file without one would be gone with its descriptor.
bool FileReplacement::ReplaceThroughTemporary() {
  FileDescriptor& file = temporary_->File();
  WriteBuffer(file);
  const mode_t mode = original_ ? original_->mode : NewFileMode();
  if (::fchmod(file.get(), mode) != 0 || ::fsync(file.get()) != 0) ThrowPathFailure(target_);
  if (temporary_->RenameOver(target_)) {
    if (!file.Close()) ThrowPathFailure(target_);
    return true;
  }
  if (!original_ || !RefusedByTheDirectory(errno)) ThrowPathFailure(target_);
  return false;
}

// Writes the content over the old file itself: the way left when no temporary file can take
// its place. Owner, group and permissions stay as they are.
void FileReplacement::RewriteInPlace() {
  FileDescriptor& file = original_->file;
  if (temporary_ ? !CopyFileTo(temporary_->File().get(), file.get())
                 : !WriteAll(file.get(), buffer_)) {
    ThrowPathFailure(target_);
  }
  const off_t size = ::lseek(file.get(), 0, SEEK_CUR);
  if (size < 0 || ::ftruncate(file.get(), size) != 0 || ::fsync(file.get()) != 0 || !file.Close()) {
    ThrowPathFailure(target_);
  }
}

}  // namespace quorax
