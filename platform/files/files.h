#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorax {

// True for a name no file can have: empty, or holding a NUL byte, which would cut it short.
bool IsBadFileName(const std::string& path);

// The path as it stands on disk: when no file has the exact name, a directory entry whose
// name differs only in ASCII letter case stands in for the last component (DOOR.SYS for
// door.sys). Without such an entry the path comes back unchanged.
std::string FindPathIgnoringCase(const std::string& path);

// The failure code of a system error met while opening `path`: a missing directory on the
// way is "Path not found", a missing file "File not found", an empty name or one holding a
// NUL byte "Bad file name".
int16_t FailureCodeForPath(int error, const std::string& path);

// Why the file at `path` (its name found by FindPathIgnoringCase) does not open for reading:
// the system's text, or "a directory"; empty when it opens.
std::string ReadFailureReason(const std::string& path);

// Throws the Failure of the system error (errno) just met on `path`.
[[noreturn]] void ThrowPathFailure(const std::string& path);

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;

  int get() const { return descriptor_; }
  // Closes now and reports whether the close succeeded (a delayed write error shows here).
  bool Close();

 private:
  int descriptor_;
};

// Writes all of `bytes` from `offset` on (pwrite), or at the file position when no offset is
// given, going on after partial and interrupted writes. False on a failure, with errno telling
// which; a write that takes no bytes counts as a full disk (ENOSPC).
bool WriteAll(int descriptor, std::string_view bytes, std::optional<off_t> offset = std::nullopt);

// Opens the file (open(2) flags; new files get mode 0666 less the umask) or throws the
// Failure of the system error; an empty name or one holding a NUL byte is never opened.
FileDescriptor OpenFileOrThrow(const std::string& path, int flags);

// The largest file read whole: far above any drop file or configuration file, so that a file
// that never ends cannot grow the door's memory without bound.
inline constexpr std::size_t kMaxReadFileSize = std::size_t{1} << 20;

// Opens the file at `path`, its name found by FindPathIgnoringCase, with the open(2) access
// flags (O_RDONLY unless others are given; a file made by O_CREAT gets mode 0666 less the
// umask), and checks that it is a regular file: a FIFO, a device or a directory is Failure 75
// ("Path/File access error"). The open never blocks (a FIFO without a peer would hold it for
// ever) and never makes a terminal the controlling one. A file that cannot be opened throws
// the Failure of its system error.
FileDescriptor OpenRegularFile(const std::string& path, int flags = O_RDONLY);

// The bytes of the regular file at `path`, opened for reading by OpenRegularFile; a file larger
// than kMaxReadFileSize is Failure 75.
std::string ReadRegularFile(const std::string& path);

// At most `length` bytes of the regular file at `path` from `offset` on, fewer where the file
// ends: one record of a file that may be large.
std::string ReadRegularFileAt(const std::string& path, off_t offset, std::size_t length);

}  // namespace quorax
