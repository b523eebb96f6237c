#pragma once

#include <string>

#include "platform/files/files.h"

namespace quorax {

// The folder for a program's temporary files: TMPDIR when it is set, else /tmp.
std::string ScratchFolder();

// A new file for reading and writing in `folder` that no name leads to: made without one
// (O_TMPFILE) where the file system can, else made under a fresh name that is removed at once.
// Its space goes back to the file system when it is closed, so nothing stays behind on any way
// out, a killed process included. A folder where no file can be made throws the Failure of the
// system error.
FileDescriptor OpenScratchFile(const std::string& folder);

}  // namespace quorax
