#include "alias/line_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quorax {

TextLineStream::TextLineStream(const std::string& path)
    : path_(path),
      file_(OpenRegularFile(path)),
      buffer_(std::make_unique_for_overwrite<char[]>(kLongestLine)) {
  ::posix_fadvise(file_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

std::optional<std::string_view> TextLineStream::NextLines() {
  if (cutLine_) SkipRestOfLine();
  for (;;) {
    const char* from = buffer_.get() + start_;
    const std::size_t waiting = end_ - start_;
    const void* lastNewline = waiting == 0 ? nullptr : ::memrchr(from, '\n', waiting);
    const std::size_t length =
        lastNewline != nullptr
            ? static_cast<std::size_t>(static_cast<const char*>(lastNewline) - from) + 1
            : waiting;
    if (lastNewline != nullptr || (endOfFile_ && waiting > 0) || waiting == kLongestLine) {
      cutLine_ = lastNewline == nullptr && !endOfFile_;
      start_ += length;
      return std::string_view(from, length);
    }
    if (endOfFile_) return std::nullopt;
    ReadMore();
  }
}

// Moves what is left to the front of the buffer and fills the rest; false at the end of the
// file.
bool TextLineStream::ReadMore() {
  std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
  end_ -= start_;
  start_ = 0;
  ssize_t n = 0;
  do {
    n = ::read(file_.get(), buffer_.get() + end_, kLongestLine - end_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) ThrowPathFailure(path_);
  end_ += static_cast<std::size_t>(n);
  endOfFile_ = n == 0;
  return !endOfFile_;
}

// Passes over the bytes of a cut line up to and including its line end.
void TextLineStream::SkipRestOfLine() {
  cutLine_ = false;
  for (;;) {
    const char* from = buffer_.get() + start_;
    if (const void* newline = std::memchr(from, '\n', end_ - start_)) {
      start_ += static_cast<std::size_t>(static_cast<const char*>(newline) - from) + 1;
      return;
    }
    start_ = end_;
    if (!ReadMore()) return;
  }
}

}  // namespace quorax
