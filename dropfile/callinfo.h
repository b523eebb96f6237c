#pragma once

#include "session/session.h"

namespace quorax {

// Fills the caller record from the CALLINFO.BBS named by DropFilePath (36 lines).
void ReadCallInfo(Door& door);

// Writes all 36 lines of CALLINFO.BBS back from the current field values.
void WriteCallinfoBbs(Door& door);

}  // namespace quorax
