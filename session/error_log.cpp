#include "session/error_log.h"

#include <fcntl.h>

#include <cstdlib>

#include "platform/files/files.h"

namespace quorax {

std::string LogNumber(int16_t value) {
  const int magnitude = std::abs(static_cast<int>(value));
  return (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ";
}

bool AppendLogRecord(std::string_view logName, std::string_view record) {
  const std::string path = FindPathIgnoringCase(std::string{logName});
  // Never blocking: a FIFO without a reader at the log's name fails at once (ENXIO) instead of
  // holding the door, and a full one fails the write; a symbolic link is followed.
  const FileDescriptor file(::open(
      path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
  return file.get() >= 0 && WriteAll(file.get(), record);
}

}  // namespace quorax
