#pragma once

#include <optional>
#include <string>

#include "session/session.h"

namespace quorax {

// The format a drop-file path names, by the end of its upper-cased name, tested in the order
// of the formats' table (DropFileFormats).
DropFileKind DropFileKindOf(const std::string& dropFilePath);

// Lines 5 and 6 of the configuration file, which give the port and node of a GTUSER.BBS
// call; absent lines are empty optionals.
struct GtUserConfiguration {
  std::optional<std::string> comPortLine;
  std::optional<std::string> nodeLine;
};

// Fills CallerInfo from the drop file the configuration named (CallerInfo::DropFilePath) with
// the reader of its kind. A reader's failure is reported through the framework failure report.
void ReadDropFile(Door& door, DropFileKind kind, const GtUserConfiguration& gtUser);

// The readers' own step, without the failure report: Failure escapes to the caller.
void RunDropFileReader(Door& door, DropFileKind kind, const GtUserConfiguration& gtUser);

}  // namespace quorax
