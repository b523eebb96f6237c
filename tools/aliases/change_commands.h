#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "alias/alias_change.h"
#include "platform/process/system_log.h"
#include "tools/aliases/alias_audit.h"

namespace quorax {

// The tool's commands that change the alias files:
//   remove ALIAS       an alias, and the user-list line of an outgoing one
//   rename ALIAS NEW   the same owner's alias under a new name, checked as a creation checks it
//   forbid WORD        WORD added to the forbidden list; what it now forbids is listed
// each with --dry-run at the end to show what would change and change nothing.
enum class ChangeAction { kRemove, kRename, kForbid };

struct ChangeRequest {
  ChangeAction action = ChangeAction::kRemove;
  std::string subject;   // the alias, or the word to forbid
  std::string newAlias;  // rename's NEW
  bool dryRun = false;
};

// The request the words after CONFIG make, when they name a changing command in its form.
std::optional<ChangeRequest> ParseChangeRequest(const std::vector<std::string>& words);

// Where a change is told and recorded: the tool's streams, the mail log, who makes it (the
// user name in the records), and the watch a test stops the change at.
struct ChangeContext {
  std::ostream& out;
  std::ostream& errors;
  SystemLog& log;
  std::string user;
  ChangeStepWatch watch;
};

// Runs the change under `lock`, the alias database's exclusive lock, after completing what a
// journal left behind records (a journal the files do not match refuses the change); prints each
// line that changes, then records the change in the mail log. The tool's exit code: 0 done, 1
// refused or nothing to change, 2 a file that cannot be read or written or a journal in the
// way. A FileFailure names the file that could not be read.
int RunChange(const ToolConfiguration& configuration, const ChangeRequest& request,
              ChangeContext& context, AliasFileLock& lock);

}  // namespace quorax
