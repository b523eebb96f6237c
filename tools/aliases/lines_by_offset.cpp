#include "tools/aliases/lines_by_offset.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "alias/line_stream.h"

namespace quorax {

namespace {

// The first window read; most lines of the alias files are far shorter.
constexpr std::size_t kFirstWindow = 256;

}  // namespace

std::string LinesByOffset::LineAt(uint64_t offset) {
  if (!file_) file_.emplace(OpenRegularFile(path_));
  std::string line;
  for (std::size_t window = kFirstWindow; line.size() < kLongestLine; window *= 2) {
    const std::size_t had = line.size();
    line.resize(std::min(had + window, kLongestLine));
    ssize_t got = 0;
    do {
      got = ::pread(file_->get(), line.data() + had, line.size() - had,
                    static_cast<off_t>(offset + had));
    } while (got < 0 && errno == EINTR);
    if (got < 0) ThrowPathFailure(path_);
    line.resize(had + static_cast<std::size_t>(got));
    const std::size_t end = line.find_first_of("\r\n", had);
    if (end != std::string::npos) {
      line.resize(end);
      break;
    }
    if (got == 0) break;
  }
  return line;
}

}  // namespace quorax
