#include "tools/aliases/file_replacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/failure.h"
#include "tools/aliases/file_failure.h"

namespace quorax {

namespace {

// Bytes gathered before they are written.
constexpr std::size_t kWriteBlock = std::size_t{1} << 16;

mode_t ModeFor(const std::string& path) {
  struct stat existing {};
  return ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path)
    : path_(path), temporary_(path + ".XXXXXX"), file_(::mkstemp(temporary_.data())) {
  NamingFile(path_, [&] {
    if (file_.get() < 0) ThrowPathFailure(path_);
  });
  buffer_.reserve(kWriteBlock);
}

FileReplacement::~FileReplacement() {
  if (!committed_) ::unlink(temporary_.c_str());
}

void FileReplacement::Write(std::string_view bytes) {
  buffer_ += bytes;
  if (buffer_.size() >= kWriteBlock) Flush();
}

void FileReplacement::Commit() {
  Flush();
  NamingFile(path_, [&] {
    if (::fchmod(file_.get(), ModeFor(path_)) != 0 || ::fsync(file_.get()) != 0 || !file_.Close() ||
        ::rename(temporary_.c_str(), path_.c_str()) != 0) {
      ThrowPathFailure(path_);
    }
  });
  committed_ = true;
}

void FileReplacement::Flush() {
  NamingFile(path_, [&] {
    if (!WriteAll(file_.get(), buffer_)) ThrowPathFailure(path_);
  });
  buffer_.clear();
}

}  // namespace quorax
