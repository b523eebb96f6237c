#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace quorax {

// The record of an outgoing alias creation in progress, kept in a small file beside the alias
// database while the two appends run: a node killed between them leaves it behind, and the
// next holder of the exclusive lock completes the creation from it. A sysop's change of the
// alias files keeps its record in the same file while its new files are renamed into place.

// One line the creation appends, and the length of its file before it.
struct JournalLine {
  off_t lengthBefore = 0;
  std::string text;
};

struct CreationJournal {
  JournalLine aliasLine;  // to the alias database
  JournalLine userLine;   // to the user list
};

// A change in progress: the length of each new file waiting beside the file it replaces
// (see StagedFilePath), none for a file the change leaves as it is.
struct ChangeJournal {
  std::optional<off_t> aliasDatabaseLength;
  std::optional<off_t> userListLength;
};

// What a journal file holds: nothing (no file), a journal whose writing was cut short (no
// append or rename has begun then), a whole journal, or a file that is not a journal.
enum class JournalState { kNone, kTorn, kWhole, kUnreadable };

// What a whole journal records: an outgoing creation or a change.
enum class JournalKind { kCreation, kChange };

struct JournalReading {
  JournalState state = JournalState::kNone;
  JournalKind kind = JournalKind::kCreation;
  CreationJournal journal;
  ChangeJournal change;
};

// Where a journal's line stands in its file: appended at its place, not (yet) there, the file
// ending at its place or in part of the line, or neither: the file was changed meanwhile.
enum class LinePlace { kAppended, kMissing, kChanged };

// The journal's path: the alias database's, with ".journal" after it.
std::string CreationJournalPath(const std::string& aliasDatabasePath);

// The path of the new file a change writes beside `path` before renaming it over it.
std::string StagedFilePath(const std::string& path);

// Writes the journal and flushes it and its directory to the disk. False, with nothing
// written, when the directory takes no new file (alias files kept in a folder the door may
// not write): the creation then goes on without a journal, as it always could. A journal that
// cannot be written for another reason throws its Failure and is taken away.
bool WriteCreationJournal(const std::string& journalPath, const CreationJournal& journal);

// Writes a change's journal the same way; a change needs it, so every failure (a directory
// that takes no new file too) throws its Failure.
void WriteChangeJournal(const std::string& journalPath, const ChangeJournal& journal);

// Reads the journal; a file that cannot be read for another reason than its absence throws
// its Failure.
JournalReading ReadCreationJournal(const std::string& journalPath);

// Where the line stands in the file at `path`; a file that cannot be read throws its Failure.
LinePlace PlaceOfLine(const std::string& path, const JournalLine& line);

// Flushes the directory that holds `path`, so that a new, renamed or removed name is on the
// disk too.
void FlushDirectoryOf(const std::string& path);

// Removes the journal; one that cannot be removed throws its Failure.
void RemoveCreationJournal(const std::string& journalPath);

}  // namespace quorax
