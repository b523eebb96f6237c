#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/files.h"

namespace quorax {

// The alias files the service shares with the mail gateway: the alias database ("alias
// localpart" per line), the user list ("localpart alias") and the forbidden-alias list (one
// alias per line). Lines end with CR LF when written; a lone LF ends a line as well (see
// line_stream.h). Every file is opened for one search or one append and closed at once.

// True when the word of the line (its text up to the first blank, the whole text when it has
// none) equals `word`, exactly or without regard to ASCII letter case. An empty line has no
// word and matches nothing.
bool LineWordIs(std::string_view line, std::string_view word);
bool LineWordIsIgnoringCase(std::string_view line, std::string_view word);

// True when some user-list line's word equals the local part exactly.
bool HasOutgoingAlias(const std::string& userListPath, std::string_view localPart);
// True when some alias-database line's word equals the alias without regard to case.
bool AliasInUse(const std::string& aliasDatabasePath, std::string_view alias);
// True when some forbidden-list line, taken whole, equals the alias without regard to case.
bool IsForbiddenAlias(const std::string& forbiddenListPath, std::string_view alias);

// Appends the line and CR LF to the file (created when missing) with a single write and
// flushes it to the disk. A write that falls short (a full disk) is cut back, so the file
// never holds part of a line. Returns the file's length before the line, for CutBack. A line
// holding a line break would become two records: Failure "Illegal Function Call".
off_t AppendLine(const std::string& path, std::string_view line);

// Takes back what was appended after the file had `length` bytes. Only sound while the lock
// that covered the append is still held. A cut-back that fails leaves the file as it is and
// returns false.
bool CutBack(const std::string& path, off_t length);

// The file's length in bytes; a file that cannot be opened throws its Failure.
off_t FileLength(const std::string& path);

// Who else may hold an AliasFileLock at the same time: nobody, or other shared holders.
enum class LockKind { kExclusive, kShared };

// An advisory lock (flock) on a file, held for the object's lifetime. Every writer of the
// alias files takes it exclusive on the alias database, so that the check and the appends of
// one alias never interleave with another node's; a reader that must not see half of an alias
// creation takes it shared. Never hold it while waiting for a caller.
//
// A change renames a new alias database over the old one, and whoever waited for the lock on
// the old file would then hold a lock nobody else asks for: once locked, the path is looked at
// again, and where it names another file by now, that one is locked instead.
class AliasFileLock {
 public:
  // Waits until the lock is free; throws the Failure of a file that cannot be opened or
  // locked.
  explicit AliasFileLock(const std::string& path, LockKind kind = LockKind::kExclusive);

  // The lock taken without waiting; nothing while another process holds it.
  static std::optional<AliasFileLock> TryLock(const std::string& path, LockKind kind);

  // Locks the file open at `file` as well, exclusive, and holds it with this lock: a file about
  // to be renamed to the locked path, so that whoever opens the path after the rename waits as
  // for the old file. Throws the Failure of a file that cannot be locked, naming `path`.
  void Extend(FileDescriptor file, const std::string& path);

 private:
  explicit AliasFileLock(FileDescriptor file) { files_.push_back(std::move(file)); }

  std::vector<FileDescriptor> files_;
};

}  // namespace quorax
