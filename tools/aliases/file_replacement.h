#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace quorax {

// The new content of a file, written to a temporary file beside it that replaces the file
// only once it is complete and on the disk: a reader of the file sees the old content or the
// new one, never a part. Failures throw a FileFailure naming the file.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path);
  // Removes the temporary file of a replacement never committed; the old file stays.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void Write(std::string_view bytes);
  // Flushes the content to the disk and renames it over the file, which keeps its permission
  // bits; a new file gets mode 0644.
  void Commit();

 private:
  void Flush();

  std::string path_;
  std::string temporary_;
  FileDescriptor file_;
  std::string buffer_;
  bool committed_ = false;
};

}  // namespace quorax
