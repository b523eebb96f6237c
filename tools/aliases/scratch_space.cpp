#include "tools/aliases/scratch_space.h"

#include "platform/process/failure.h"
#include "tools/aliases/file_failure.h"

namespace quorax {

FileDescriptor OpenScratch(const ScratchSpace& scratch) {
  try {
    return OpenScratchFile(scratch.folder);
  } catch (const Failure& failure) {
    ThrowScratchFailure(scratch, failure.reason);
  }
}

void ThrowScratchFailure(const ScratchSpace& scratch, const std::string& reason) {
  throw FileFailure{scratch.folder, "cannot hold the temporary files of the check (" + reason +
                                        "); TMPDIR names another folder"};
}

}  // namespace quorax
