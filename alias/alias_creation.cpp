#include "alias/alias_creation.h"

#include <optional>
#include <string>

#include "alias/alias_change.h"
#include "alias/alias_files.h"
#include "alias/creation_journal.h"
#include "alias/journal_proof.h"
#include "platform/process/failure.h"
#include "terminal/text.h"

namespace quorax {

namespace {

// Why the alias cannot be had, if it cannot: the alias database is searched first.
std::optional<AliasVerdict> Refusal(const ServiceSettings& settings, std::string_view alias) {
  if (AliasInUse(settings.AliasDatabasePath, alias)) return AliasVerdict::kInUse;
  if (IsForbiddenAlias(settings.ForbiddenListPath, alias)) return AliasVerdict::kForbidden;
  return std::nullopt;
}

std::string Joined(std::string_view first, std::string_view second) {
  return std::string(first) + ' ' + std::string(second);
}

// Puts the journal's line at its place, unless it is there: a part of it is cut back first.
void CompleteLine(const std::string& path, const JournalLine& line) {
  if (FileLength(path) > line.lengthBefore && !CutBack(path, line.lengthBefore)) {
    throw Failure{failure_code::kPathFileAccessError, 0, path,
                  "the part of the interrupted line could not be cut back"};
  }
  AppendLine(path, line.text);
}

void Watch(const CreationStepWatch& watch, CreationStep step) {
  if (watch) watch(step);
}

[[noreturn]] void RefuseJournal(const std::string& journalPath, const std::string& reason) {
  throw Failure{failure_code::kPathFileAccessError, 0, journalPath, reason};
}

// Appends what the creation's journal has still to append, once it is proven.
void CompleteInterruptedCreation(const ServiceSettings& settings, const std::string& journalPath,
                                 const CreationJournal& journal,
                                 const CompletionNotice& completed) {
  if (const std::optional<std::string> fault = CreationJournalFault(settings, journal)) {
    RefuseJournal(journalPath, *fault);
  }
  const LinePlace aliasPlace = PlaceOfLine(settings.AliasDatabasePath, journal.aliasLine);
  const LinePlace userPlace = PlaceOfLine(settings.UserListPath, journal.userLine);
  if (aliasPlace == LinePlace::kChanged || userPlace == LinePlace::kChanged) {
    RefuseJournal(journalPath, "the journal no longer matches the alias files");
  }
  if (aliasPlace == LinePlace::kMissing)
    CompleteLine(settings.AliasDatabasePath, journal.aliasLine);
  if (userPlace == LinePlace::kMissing) CompleteLine(settings.UserListPath, journal.userLine);
  if ((aliasPlace == LinePlace::kMissing || userPlace == LinePlace::kMissing) && completed) {
    const std::string& line = journal.aliasLine.text;
    const std::size_t blank = line.find(' ');
    completed({line.substr(0, blank), line.substr(blank + 1)});
  }
}

}  // namespace

void CompletePendingJournal(const ServiceSettings& settings, AliasFileLock& lock,
                            const CompletionNotice& completed) {
  const std::string journalPath = CreationJournalPath(settings.AliasDatabasePath);
  const JournalReading reading = ReadCreationJournal(journalPath);
  if (reading.state == JournalState::kNone) {
    // A change killed before its journal was written leaves its new files without a use.
    RemoveStagedFiles(settings);
    return;
  }
  if (reading.state == JournalState::kUnreadable) {
    RefuseJournal(journalPath, "not a journal of an alias creation or change");
  }
  if (reading.state == JournalState::kTorn) {
    // Cut short while it was written: no append or rename had begun.
    RemoveStagedFiles(settings);
  } else if (reading.kind == JournalKind::kChange) {
    CompleteInterruptedChange(settings, lock, journalPath, reading.change);
    return;
  } else {
    CompleteInterruptedCreation(settings, journalPath, reading.journal, completed);
  }
  RemoveCreationJournal(journalPath);
}

AliasVerdict CreateOutgoingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart, const CreationStepWatch& watch,
                                 const CompletionNotice& completed) {
  AliasFileLock lock(settings.AliasDatabasePath);
  CompletePendingJournal(settings, lock, completed);
  // Asked again under the lock: the caller may have made one on another node meanwhile.
  if (HasOutgoingAlias(settings.UserListPath, localPart)) return AliasVerdict::kHasOutgoingAlias;
  if (const std::optional<AliasVerdict> refusal = Refusal(settings, alias)) return *refusal;
  const CreationJournal journal{{FileLength(settings.AliasDatabasePath), Joined(alias, localPart)},
                                {FileLength(settings.UserListPath), Joined(localPart, alias)}};
  const std::string journalPath = CreationJournalPath(settings.AliasDatabasePath);
  const bool journalled = WriteCreationJournal(journalPath, journal);
  Watch(watch, CreationStep::kJournalWritten);
  try {
    AppendLine(settings.AliasDatabasePath, journal.aliasLine.text);
    Watch(watch, CreationStep::kAliasLineAppended);
    AppendLine(settings.UserListPath, journal.userLine.text);
  } catch (...) {
    // A failed append takes its own part back; without the alias line's cut-back the journal
    // stays, and the next creation completes this one.
    if (CutBack(settings.AliasDatabasePath, journal.aliasLine.lengthBefore) && journalled) {
      RemoveCreationJournal(journalPath);
    }
    throw;
  }
  Watch(watch, CreationStep::kUserLineAppended);
  if (journalled) RemoveCreationJournal(journalPath);
  return AliasVerdict::kCreated;
}

AliasVerdict CreateIncomingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart, const CompletionNotice& completed) {
  AliasFileLock lock(settings.AliasDatabasePath);
  CompletePendingJournal(settings, lock, completed);
  if (const std::optional<AliasVerdict> refusal = Refusal(settings, alias)) return *refusal;
  AppendLine(settings.AliasDatabasePath, LowerCase(Joined(alias, localPart)));
  return AliasVerdict::kCreated;
}

}  // namespace quorax
