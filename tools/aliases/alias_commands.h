#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tools/aliases/alias_audit.h"

namespace quorax {

// The tool's exit codes.
inline constexpr int kToolDone = 0;
// Check found problems; find or list found nothing.
inline constexpr int kToolFoundNo = 1;
// A file could not be read or written, or the command was wrong.
inline constexpr int kToolFailed = 2;

// Prints every problem of the alias files as "FILE:LINE: problem", then a summary line.
int RunCheck(const ToolConfiguration& configuration, std::ostream& out);

// Prints who holds the alias, matched as the door matches it (the word of an alias-database
// line without regard to case): "ALIAS: outgoing alias of LOCAL-PART" or "... incoming ...",
// by the first line that holds it, as the door and a mail server go by that one, and a note
// for each later line; "ALIAS: not in use" when none holds it.
int RunFind(const ToolConfiguration& configuration, std::string_view alias, std::ostream& out);

// Prints "LOCAL-PART: outgoing ALIAS; incoming ALIAS, ..." for every caller, or for the one
// local part, in the order the alias database names them.
int RunList(const ToolConfiguration& configuration, std::optional<std::string_view> localPart,
            std::ostream& out);

// The tool's two streams.
struct ToolOutput {
  std::ostream& out;
  std::ostream& errors;
};

// Writes DIR/virtual and DIR/sender_canonical, Postfix lookup tables of the sound lines of
// the alias database and the user list; the lines check reports are left out and counted on
// `errors`. Prints what it wrote on `out`, and with `loadWithPostmap` has postmap(1) build
// both tables' databases.
int RunPostfixExport(const ToolConfiguration& configuration, const std::string& directory,
                     bool loadWithPostmap, ToolOutput output);

}  // namespace quorax
