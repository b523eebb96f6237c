#pragma once

#include "session/session.h"

namespace quorax {

// Writes the drop file back in the format CallerInfo::DropFileType names, so the BBS sees the
// time left and the sysop's changes. GTUSER.BBS and a local start write nothing. A writer's
// failure is reported through the framework failure report.
void WriteDropFile(Door& door);

// The writers' own step, without the failure report: Failure escapes to the caller.
void RunDropFileWriter(Door& door);

}  // namespace quorax
