#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quorax {

// The file a replacement takes the place of, open for writing: what the new file keeps of it.
struct ReplacedFile {
  FileDescriptor file;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// A temporary file beside `target`, removed unless it took the target's place.
class TemporaryFile {
 public:
  // Made with mkstemp; when it fails, Created() is false and errno tells why.
  explicit TemporaryFile(const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Created() const { return created_; }
  const std::string& Path() const { return path_; }
  FileDescriptor& File() { return file_; }
  bool RenameOver(const std::string& target);

 private:
  std::string path_;
  FileDescriptor file_;
  bool created_;
  bool renamed_ = false;
};

// The new content of a file, written to a temporary file beside it (beside the target of a
// symbolic link) that replaces the file only once it is complete and on the disk: a reader
// sees the old content or the new one, never a part, and a failure halfway leaves the old file
// whole. The new file keeps the permission bits, owner and group of the old one; a new file
// gets mode 0644. A file that may not be written is Failure 70 and stays as it is; one in a
// directory that takes no temporary file (or whose owner may not be given to a new file) is
// written in place when committed. Failures throw the Failure of their system error.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path);

  void Write(std::string_view bytes);
  // Puts the content in the file's place. A replacement never committed leaves the old file
  // as it was and no temporary file.
  void Commit();

 private:
  void WriteBuffer(const FileDescriptor& file);
  bool ReplaceThroughTemporary();
  void RewriteInPlace();

  std::string target_;
  std::optional<ReplacedFile> original_;
  std::optional<TemporaryFile> temporary_;  // none: the content is written in place
  std::string buffer_;
};

}  // namespace quorax
