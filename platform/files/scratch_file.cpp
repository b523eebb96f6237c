#include "platform/files/scratch_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

namespace quorax {

std::string ScratchFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

FileDescriptor OpenScratchFile(const std::string& folder) {
  if (IsBadFileName(folder)) ThrowPathFailure(folder);
  const int anonymous = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (anonymous >= 0) return FileDescriptor(anonymous);
  std::string path = folder + "/quorax-scratch.XXXXXX";
  const int named = ::mkostemp(path.data(), O_CLOEXEC);
  if (named < 0) ThrowPathFailure(folder);
  ::unlink(path.c_str());
  return FileDescriptor(named);
}

}  // namespace quorax
