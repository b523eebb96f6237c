#include "alias/alias_files.h"

#include "alias/line_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/files/files.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// True when the line's word is `word` by the comparison `same`: the line begins with the word
// and goes on with a blank or ends there. A word holding a blank is never the word of a line;
// that test comes last, since it is rarely reached.
template <typename Same>
bool WordMatches(std::string_view line, std::string_view word, Same same) {
  if (line.empty() || line.size() < word.size()) return false;
  if (line.size() > word.size() && line[word.size()] != ' ') return false;
  return same(line.substr(0, word.size()), word) && word.find(' ') == std::string_view::npos;
}

off_t FileLength(const FileDescriptor& file, const std::string& path) {
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowPathFailure(path);
  return info.st_size;
}

// One write(2) of the whole record, so that readers never see half of it; false on a
// failure or a short write, with errno telling which.
bool WriteRecord(int descriptor, std::string_view record) {
  ssize_t written = 0;
  do {
    written = ::write(descriptor, record.data(), record.size());
  } while (written < 0 && errno == EINTR);
  if (written >= 0 && static_cast<std::size_t>(written) != record.size()) errno = ENOSPC;
  return written >= 0 && static_cast<std::size_t>(written) == record.size();
}

// Shortens the file to `length` bytes and flushes it; false when that failed.
bool TruncateFile(int descriptor, off_t length) {
  return ::ftruncate(descriptor, length) == 0 && ::fsync(descriptor) == 0;
}

int FlockOperation(LockKind kind) {
  return kind == LockKind::kShared ? LOCK_SH : LOCK_EX;
}

// Takes the flock of `operation`; false when it holds LOCK_NB and another process has the
// lock.
bool TakeLock(const FileDescriptor& file, int operation, const std::string& path) {
  while (::flock(file.get(), operation) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) {
      const int error = errno;
      throw Failure{FailureCodeFromErrno(error), 0, path, "lock: " + SystemErrorText(error)};
    }
  }
  return true;
}

// True when `path` names the file open at `file`: not renamed over or removed meanwhile.
bool PathNamesFile(const std::string& path, const FileDescriptor& file) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(file.get(), &opened) == 0 &&
         ::stat(FindPathIgnoringCase(path).c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// The file at `path` locked by `operation`, opened anew while the path came to name another
// file before the lock was had; nothing when it holds LOCK_NB and another process has the lock.
std::optional<FileDescriptor> LockedFile(const std::string& path, int operation) {
  for (;;) {
    FileDescriptor file = OpenRegularFile(path, O_RDONLY);
    if (!TakeLock(file, operation, path)) return std::nullopt;
    if (PathNamesFile(path, file)) return file;
  }
}

// True when the file's last byte is not a line end.
bool EndsInsideALine(int file, off_t length) {
  char last = '\n';
  return length > 0 && ::pread(file, &last, 1, length - 1) == 1 && last != '\n';
}

}  // namespace

bool LineWordIs(std::string_view line, std::string_view word) {
  return WordMatches(line, word, std::equal_to<>());
}

bool LineWordIsIgnoringCase(std::string_view line, std::string_view word) {
  return WordMatches(line, word, EqualIgnoringCase);
}

bool HasOutgoingAlias(const std::string& userListPath, std::string_view localPart) {
  return FindLine(userListPath, [&](std::string_view line) { return LineWordIs(line, localPart); });
}

bool AliasInUse(const std::string& aliasDatabasePath, std::string_view alias) {
  auto wordIsAlias = [&](std::string_view line) { return LineWordIsIgnoringCase(line, alias); };
  // Only a line that begins with the alias's first letter can hold it; an empty alias is the
  // word of a line that begins with a blank.
  if (alias.empty()) return FindLine(aliasDatabasePath, wordIsAlias);
  return FindLineBeginningWith(aliasDatabasePath, alias.front(), wordIsAlias);
}

bool IsForbiddenAlias(const std::string& forbiddenListPath, std::string_view alias) {
  return FindLine(forbiddenListPath,
                  [&](std::string_view line) { return EqualIgnoringCase(line, alias); });
}

off_t AppendLine(const std::string& path, std::string_view line) {
  if (line.find_first_of("\r\n") != std::string_view::npos) {
    throw Failure{failure_code::kIllegalFunctionCall, 0, path,
                  "the line to append holds a line end"};
  }
  const FileDescriptor file = OpenRegularFile(path, O_RDWR | O_APPEND | O_CREAT);
  const off_t before = FileLength(file, path);
  // A last line left without its line end (a file edited by hand) is ended first, so the new
  // record never runs into it.
  const std::string lineStart = EndsInsideALine(file.get(), before) ? "\r\n" : "";
  const std::string record = lineStart + std::string(line) + "\r\n";
  if (!WriteRecord(file.get(), record) || ::fsync(file.get()) != 0) {
    const int error = errno;
    TruncateFile(file.get(), before);
    throw Failure{FailureCodeFromErrno(error), 0, path, SystemErrorText(error)};
  }
  return before;
}

bool CutBack(const std::string& path, off_t length) {
  try {
    const FileDescriptor file = OpenRegularFile(path, O_WRONLY);
    return TruncateFile(file.get(), length);
  } catch (const Failure&) {
    // The failure that called for the cut-back is the one reported.
    return false;
  }
}

off_t FileLength(const std::string& path) {
  return FileLength(OpenRegularFile(path), path);
}

AliasFileLock::AliasFileLock(const std::string& path, LockKind kind) {
  files_.push_back(*LockedFile(path, FlockOperation(kind)));
}

std::optional<AliasFileLock> AliasFileLock::TryLock(const std::string& path, LockKind kind) {
  std::optional<FileDescriptor> file = LockedFile(path, FlockOperation(kind) | LOCK_NB);
  if (!file) return std::nullopt;
  return AliasFileLock(std::move(*file));
}

void AliasFileLock::Extend(FileDescriptor file, const std::string& path) {
  // Nobody else knows the file yet, so the lock is had at once.
  TakeLock(file, LOCK_EX | LOCK_NB, path);
  files_.push_back(std::move(file));
}

}  // namespace quorax
