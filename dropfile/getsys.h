#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/session.h"

namespace quorax {

// The format a drop-file path names, by the end of its upper-cased name, tested in a fixed
// order (PCBOARD.SYS before USERS.SYS, CALLINFO.BBS before DORINFO...).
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

// Completes the record after any reader: a FirstName from the first word of a two-word
// FullName, and LocalMode from a BaudRate of exactly "LOCAL".
void CompleteCallerInfo(CallerInfo& caller);

// Returns when the drop file exists and opens for reading. A directory is Failure 75, as any
// path that is not a regular file is when it is read. Otherwise shows "Error reading System
// File!!" on the local screen, waits 4 seconds (a local key ends the wait) and throws Failure
// 53 with the reader's location code.
void RequireDropFile(Door& door, const std::string& path, int16_t location);

}  // namespace quorax
