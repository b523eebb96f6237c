#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "alias/alias_files.h"
#include "alias/service_settings.h"

namespace quorax {

// What became of an alias a caller asked for: created, refused (in use, forbidden), or not
// wanted, since the caller's outgoing alias was created meanwhile (on another node).
enum class AliasVerdict { kCreated, kInUse, kForbidden, kHasOutgoingAlias };

// The points of an outgoing creation at which a node may be killed: the journal on the disk,
// the alias-database line appended, the user-list line appended (the journal not yet gone).
enum class CreationStep { kJournalWritten, kAliasLineAppended, kUserLineAppended };

// Called at each of those points; tests stop the process there.
using CreationStepWatch = std::function<void(CreationStep)>;

// An outgoing alias whose creation a killed node left unfinished, completed from its journal.
struct CompletedCreation {
  std::string alias;
  std::string localPart;
};

// Told of a creation completed from its journal, for the mail log.
using CompletionNotice = std::function<void(const CompletedCreation&)>;

// Files a caller's outgoing alias when the caller has none yet, no alias-database line holds
// the alias and the forbidden list does not name it: "alias localpart" goes to the alias
// database and "localpart alias" to the user list, the alias as typed. Everything runs under
// the alias database's exclusive lock, so that of two nodes asking for one alias, or for one
// caller, only one gets it. Both lines are written or neither: the creation is recorded in
// the journal beside the alias database first (where the folder takes a new file), and a
// creation a killed node left unfinished is completed by the next one (see
// CompletePendingJournal). A file that cannot be read or written throws its Failure.
// `completed` hears of an interrupted creation completed on the way.
AliasVerdict CreateOutgoingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart, const CreationStepWatch& watch = {},
                                 const CompletionNotice& completed = {});

// Files one more incoming alias of a caller by the same checks, under the same lock: the
// line "alias localpart", lower-cased, goes to the alias database.
AliasVerdict CreateIncomingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart,
                                 const CompletionNotice& completed = {});

// Under `lock`, the alias database's exclusive lock: completes what a journal left behind
// records. Of a creation, each of its lines not yet at its place is appended (the
// alias-database line may already route mail, and the caller may have seen the confirmation)
// once the journal has passed CreationJournalFault; `completed` hears of it when a line was
// missing. Of a change, the new files are renamed into place (CompleteInterruptedChange). The
// journal is removed then, and so is one cut short, with a change's new files; new files
// without a journal are removed too. A journal that
// no longer matches the files, fails its checks or is not a journal is left alone, with every
// file as it was: Failure "Path/File access error" naming it and the reason, and
// quorax-aliases check names it.
void CompletePendingJournal(const ServiceSettings& settings, AliasFileLock& lock,
                            const CompletionNotice& completed = {});

}  // namespace quorax
