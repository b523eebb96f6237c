#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "alias/alias_files.h"
#include "alias/creation_journal.h"
#include "alias/service_settings.h"

namespace quorax {

// The lines of one alias file a change gives new text, by number (counted from 1); a line
// given no text is taken out. Each line keeps its own line end.
using LineEdits = std::map<std::size_t, std::optional<std::string>>;

// A sysop's change of the alias database and the user list.
struct AliasFilesChange {
  LineEdits aliasDatabase;
  LineEdits userList;
};

// The points of a change at which its process may be killed: the new files beside the old
// ones, the journal on the disk, the new alias database renamed into place, the new user list
// renamed into place (the journal not yet gone).
enum class ChangeStep { kFilesStaged, kJournalWritten, kAliasDatabaseReplaced, kUserListReplaced };

// Called at each of those points; tests stop the process there.
using ChangeStepWatch = std::function<void(ChangeStep)>;

// Under `lock`, the alias database's exclusive lock: writes each file the change edits anew
// beside it (StagedFilePath), with the old file's permission bits, owner and group, flushed to
// the disk; records the new files' lengths in the journal; renames them over the old files
// and removes the journal. A process killed on the way leaves the old files (no journal yet)
// or a journal the next lock holder completes (CompleteInterruptedChange): both files change
// or neither. The lock is extended to the new alias database before its rename, so that
// whoever opens the path then waits for this change to end. A file that cannot be read or
// written, or a new file that cannot get the old one's owner, throws its Failure and changes
// nothing.
void ChangeAliasFiles(const ServiceSettings& settings, AliasFileLock& lock,
                      const AliasFilesChange& change, const ChangeStepWatch& watch = {});

// Completes the change the journal at `journalPath` records, under `lock`: renames each new
// file still beside its old one into place, and removes the journal. Every file is checked
// first: a new file must be a regular file of the journal's length with the old file's owner,
// and a file whose new one is gone must have the journal's length. A journal the files do not
// match is left alone: Failure "Path/File access error" naming it.
void CompleteInterruptedChange(const ServiceSettings& settings, AliasFileLock& lock,
                               const std::string& journalPath, const ChangeJournal& journal);

// Takes away the new files a change left without its journal (killed while it wrote them, or
// while it wrote the journal).
void RemoveStagedFiles(const ServiceSettings& settings);

}  // namespace quorax
