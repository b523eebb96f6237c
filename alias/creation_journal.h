#pragma once

#include <sys/types.h>

#include <string>

namespace quorax {

// The record of an outgoing alias creation in progress, kept in a small file beside the alias
// database while the two appends run: a node killed between them leaves it behind, and the
// next holder of the exclusive lock completes the creation from it.

// One line the creation appends, and the length of its file before it.
struct JournalLine {
  off_t lengthBefore = 0;
  std::string text;
};

struct CreationJournal {
  JournalLine aliasLine;  // to the alias database
  JournalLine userLine;   // to the user list
};

// What a journal file holds: nothing (no file), a journal whose writing was cut short (no
// append has begun then), a whole journal, or a file that is not a journal.
enum class JournalState { kNone, kTorn, kWhole, kUnreadable };

struct JournalReading {
  JournalState state = JournalState::kNone;
  CreationJournal journal;
};

// Where a journal's line stands in its file: appended at its place, not (yet) there, the file
// ending at its place or in part of the line, or neither: the file was changed meanwhile.
enum class LinePlace { kAppended, kMissing, kChanged };

// The journal's path: the alias database's, with ".journal" after it.
std::string CreationJournalPath(const std::string& aliasDatabasePath);

// Writes the journal and flushes it and its directory to the disk. False, with nothing
// written, when the directory takes no new file (alias files kept in a folder the door may
// not write): the creation then goes on without a journal, as it always could. A journal that
// cannot be written for another reason throws its Failure and is taken away.
bool WriteCreationJournal(const std::string& journalPath, const CreationJournal& journal);

// Reads the journal; a file that cannot be read for another reason than its absence throws
// its Failure.
JournalReading ReadCreationJournal(const std::string& journalPath);

// Where the line stands in the file at `path`; a file that cannot be read throws its Failure.
LinePlace PlaceOfLine(const std::string& path, const JournalLine& line);

// Removes the journal; one that cannot be removed throws its Failure.
void RemoveCreationJournal(const std::string& journalPath);

}  // namespace quorax
