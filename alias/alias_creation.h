#pragma once

#include <functional>
#include <string_view>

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

// Files a caller's outgoing alias when the caller has none yet, no alias-database line holds
// the alias and the forbidden list does not name it: "alias localpart" goes to the alias
// database and "localpart alias" to the user list, the alias as typed. Everything runs under
// the alias database's exclusive lock, so that of two nodes asking for one alias, or for one
// caller, only one gets it. Both lines are written or neither: the creation is recorded in
// the journal beside the alias database first (where the folder takes a new file), and a
// creation a killed node left unfinished is completed by the next one (see
// CompleteInterruptedCreation). A file that cannot be read
// or written throws its Failure.
AliasVerdict CreateOutgoingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart, const CreationStepWatch& watch = {});

// Files one more incoming alias of a caller by the same checks, under the same lock: the
// line "alias localpart", lower-cased, goes to the alias database.
AliasVerdict CreateIncomingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart);

// Under the exclusive lock: completes the creation a journal left behind records, appending
// each of its lines not yet at its place (the alias-database line may already route mail, and
// the caller may have seen the confirmation), and removes the journal. A journal that no
// longer matches the files, or is not a journal, is left alone: Failure "Path/File access
// error", and quorax-aliases check names it.
void CompleteInterruptedCreation(const ServiceSettings& settings);

}  // namespace quorax
