#pragma once

#include <cstddef>
#include <string>

#include "platform/files/files.h"
#include "platform/files/scratch_file.h"

namespace quorax {

// Where and how far the check of large alias files works outside memory: the folder of its
// temporary files (TMPDIR), the lines whose keys one step holds in memory at once, and the
// bytes of records a set of partitions holds before they go to temporary files.
struct ScratchSpace {
  std::string folder = ScratchFolder();
  std::size_t linesInMemory = std::size_t{1} << 17;
  std::size_t spillBytes = std::size_t{2} << 20;
};

// A temporary file in the scratch folder, gone when it is closed; a FileFailure naming the
// folder when none can be made.
FileDescriptor OpenScratch(const ScratchSpace& scratch);

// The FileFailure of temporary files that could not be made, written or read: the folder,
// the system's reason, and how to name another folder.
[[noreturn]] void ThrowScratchFailure(const ScratchSpace& scratch, const std::string& reason);

}  // namespace quorax
