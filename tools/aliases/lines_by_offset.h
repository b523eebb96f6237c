#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/files.h"

namespace quorax {

// Lines of one file read back by where they begin, through a descriptor opened at the first
// read and kept open, a small window at a time: a line costs one or two reads of a few hundred
// bytes however often it is asked for.
class LinesByOffset {
 public:
  explicit LinesByOffset(std::string path) : path_(std::move(path)) {}

  // The text of the line that begins at `offset`, up to its CR or LF, at most kLongestLine
  // bytes; throws the Failure of a file that cannot be opened or read.
  std::string LineAt(uint64_t offset);

 private:
  std::string path_;
  std::optional<FileDescriptor> file_;
};

}  // namespace quorax
