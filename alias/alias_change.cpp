#include "alias/alias_change.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/files.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

// Bytes read and written at a time while a file is copied.
constexpr std::size_t kCopyBlock = std::size_t{1} << 16;

// A new file written beside the one it replaces, open, and its length.
struct StagedFile {
  FileDescriptor file;
  off_t length = 0;
};

// The line end an original line had, taken from its bytes.
std::string_view LineEndOf(std::string_view line) {
  if (line.ends_with("\r\n")) return "\r\n";
  if (line.ends_with('\n')) return "\n";
  return "";
}

// Copies the file open at `from` into `to`, line by line, with the lines `edits` names given
// their new text (or left out) and their own line end.
class EditedCopy {
 public:
  EditedCopy(const LineEdits& edits, const std::string& path)
      : edits_(edits), next_(edits.begin()), path_(path) {}

  void Run(int from, int to) {
    std::string block(kCopyBlock, '\0');
    for (;;) {
      const ssize_t n = ::read(from, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ThrowPathFailure(path_);
      if (n == 0) break;
      Take(std::string_view(block.data(), static_cast<std::size_t>(n)));
      if (out_.size() >= kCopyBlock) Flush(to);
    }
    if (!edited_.empty()) EndEditedLine();
    Flush(to);
  }

 private:
  void Take(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t feed = bytes.find('\n');
      const std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
      const bool editing = next_ != edits_.end() && next_->first == number_;
      (editing ? edited_ : out_).append(bytes.substr(0, end));
      bytes.remove_prefix(end);
      if (feed == std::string_view::npos) return;
      if (editing) EndEditedLine();
      ++number_;
    }
  }

  void EndEditedLine() {
    if (next_->second) out_.append(*next_->second).append(LineEndOf(edited_));
    edited_.clear();
    ++next_;
  }

  void Flush(int to) {
    if (!WriteAll(to, out_)) ThrowPathFailure(path_);
    out_.clear();
  }

  const LineEdits& edits_;
  LineEdits::const_iterator next_;
  const std::string& path_;
  std::size_t number_ = 1;
  std::string edited_;  // the original bytes of the edited line being read
  std::string out_;
};

// Gives the new file the old one's owner, group and permission bits.
void TakeOldFilesAttributes(const FileDescriptor& file, const struct stat& old,
                            const std::string& staged) {
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowPathFailure(staged);
  if ((info.st_uid != old.st_uid || info.st_gid != old.st_gid) &&
      ::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
    const int error = errno;
    throw Failure{
        FailureCodeFromErrno(error), 0, staged,
        "cannot be given the owner and group of the file it replaces: " + SystemErrorText(error)};
  }
  if (::fchmod(file.get(), old.st_mode & 07777) != 0) ThrowPathFailure(staged);
}

// Writes the file at `path` with its edits beside it, flushed to the disk.
StagedFile Stage(const std::string& path, const LineEdits& edits) {
  const FileDescriptor old = OpenRegularFile(path);
  struct stat oldInfo {};
  if (::fstat(old.get(), &oldInfo) != 0) ThrowPathFailure(path);
  const std::string staged = StagedFilePath(path);
  if (::unlink(staged.c_str()) != 0 && errno != ENOENT) ThrowPathFailure(staged);
  FileDescriptor file(
      ::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) ThrowPathFailure(staged);
  EditedCopy(edits, staged).Run(old.get(), file.get());
  TakeOldFilesAttributes(file, oldInfo, staged);
  if (::fsync(file.get()) != 0) ThrowPathFailure(staged);
  const off_t length = ::lseek(file.get(), 0, SEEK_CUR);
  if (length < 0) ThrowPathFailure(staged);
  return {std::move(file), length};
}

void Watch(const ChangeStepWatch& watch, ChangeStep step) {
  if (watch) watch(step);
}

// Renames the new file beside `path` over it, if it is still there; the alias database's
// under the lock extended to it.
void PutInPlace(const std::string& path, AliasFileLock* lock) {
  const std::string staged = StagedFilePath(path);
  FileDescriptor file(::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (file.get() < 0 && errno == ENOENT) return;
  if (file.get() < 0) ThrowPathFailure(staged);
  if (lock != nullptr) lock->Extend(std::move(file), staged);
  if (::rename(staged.c_str(), FindPathIgnoringCase(path).c_str()) != 0) ThrowPathFailure(staged);
}

// Renames the new files into place and removes the journal.
void Replace(const ServiceSettings& settings, AliasFileLock& lock, const std::string& journalPath,
             const ChangeJournal& journal, const ChangeStepWatch& watch) {
  if (journal.aliasDatabaseLength) PutInPlace(settings.AliasDatabasePath, &lock);
  Watch(watch, ChangeStep::kAliasDatabaseReplaced);
  if (journal.userListLength) PutInPlace(settings.UserListPath, nullptr);
  FlushDirectoryOf(FindPathIgnoringCase(settings.AliasDatabasePath));
  FlushDirectoryOf(FindPathIgnoringCase(settings.UserListPath));
  Watch(watch, ChangeStep::kUserListReplaced);
  RemoveCreationJournal(journalPath);
}

// Why the file at `path` and the new one beside it do not match the journal's length, if
// they do not.
std::optional<std::string> StagedFileFault(const std::string& path, off_t length) {
  const std::string staged = StagedFilePath(path);
  struct stat old {};
  if (::stat(FindPathIgnoringCase(path).c_str(), &old) != 0) ThrowPathFailure(path);
  struct stat info {};
  if (::lstat(staged.c_str(), &info) != 0) {
    if (errno != ENOENT) ThrowPathFailure(staged);
    if (old.st_size == length) return std::nullopt;
    return "the journal no longer matches " + path;
  }
  if (!S_ISREG(info.st_mode)) return staged + " is not a regular file";
  if (info.st_size != length) return staged + " is not of the journal's length";
  if (info.st_uid != old.st_uid) return staged + " has another owner than " + path;
  return std::nullopt;
}

}  // namespace

void ChangeAliasFiles(const ServiceSettings& settings, AliasFileLock& lock,
                      const AliasFilesChange& change, const ChangeStepWatch& watch) {
  ChangeJournal journal;
  const std::string journalPath = CreationJournalPath(settings.AliasDatabasePath);
  try {
    if (!change.aliasDatabase.empty()) {
      journal.aliasDatabaseLength = Stage(settings.AliasDatabasePath, change.aliasDatabase).length;
    }
    if (!change.userList.empty()) {
      journal.userListLength = Stage(settings.UserListPath, change.userList).length;
    }
    FlushDirectoryOf(FindPathIgnoringCase(settings.AliasDatabasePath));
    FlushDirectoryOf(FindPathIgnoringCase(settings.UserListPath));
    Watch(watch, ChangeStep::kFilesStaged);
    WriteChangeJournal(journalPath, journal);
  } catch (...) {
    RemoveStagedFiles(settings);
    throw;
  }
  Watch(watch, ChangeStep::kJournalWritten);
  Replace(settings, lock, journalPath, journal, watch);
}

void CompleteInterruptedChange(const ServiceSettings& settings, AliasFileLock& lock,
                               const std::string& journalPath, const ChangeJournal& journal) {
  for (const auto& [path, length] :
       {std::pair{&settings.AliasDatabasePath, journal.aliasDatabaseLength},
        std::pair{&settings.UserListPath, journal.userListLength}}) {
    if (!length) continue;
    if (const std::optional<std::string> fault = StagedFileFault(*path, *length)) {
      throw Failure{failure_code::kPathFileAccessError, 0, journalPath, *fault};
    }
  }
  Replace(settings, lock, journalPath, journal, {});
}

void RemoveStagedFiles(const ServiceSettings& settings) {
  for (const std::string* path : {&settings.AliasDatabasePath, &settings.UserListPath}) {
    ::unlink(StagedFilePath(*path).c_str());
  }
}

}  // namespace quorax
