#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace quorax {

// The file a replacement takes the place of, open for writing: what the new file keeps of it.
struct ReplacedFile {
  FileDescriptor file;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// A temporary file beside `target` that gets a name only when it takes the target's place:
// made without one (O_TMPFILE), so that a process killed at any moment leaves nothing behind.
// Where the file system cannot make such a file, it is a named one (mkstemp), removed on
// every way out but its rename.
class TemporaryFile {
 public:
  // When it fails, Created() is false and errno tells why.
  explicit TemporaryFile(const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Created() const { return file_.get() >= 0; }
  FileDescriptor& File() { return file_; }
  // Gives the file the target's name, replacing whatever the name held (a symbolic link
  // itself, not its target); false, with errno telling why, when that failed.
  bool RenameOver(const std::string& target);

 private:
  bool GiveName(const std::string& target);

  std::string path_;  // the name the file has, empty while it has none
  FileDescriptor file_;
  bool renamed_ = false;
};

// What a replacement does with a symbolic link at the file's path: writes the file it names
// (a drop file the BBS links to its node's folder), or puts the new file in the link's place
// and leaves the file it names alone (a table written as root into a folder others may write,
// where a link could name any file of the system). A replacement that replaces links also
// replaces a file of another owner by one of its own user's, with the mode of a new file,
// rather than keep that owner's permissions.
enum class LinkAtPath { kFollowed, kReplaced };

// The new content of a file, written to a temporary file beside it that replaces the file only
// once it is complete and on the disk: a reader sees the old content or the new one, never a
// part, and a failure halfway leaves the old file whole. The new file keeps the permission
// bits, owner and group of the old one; a new file gets mode 0666 less the umask. A file that
// may not be written is Failure 70 and stays as it is; one in a directory that takes no
// temporary file (or whose owner may not be given to a new file) is written in place when
// committed. Failures throw the Failure of their system error.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path, LinkAtPath link = LinkAtPath::kFollowed);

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
