#include "dropfile/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quorax {

namespace {

constexpr char kEndOfFileMark = 0x1A;

// The file a write replaces: the target of a symbolic link, else the path itself.
std::string ReplacementTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

std::string ReplaceFileName(std::string_view path, std::size_t nameLength, std::string_view name) {
  const std::size_t keep = path.size() > nameLength ? path.size() - nameLength : 0;
  return std::string(path.substr(0, keep)) + std::string(name);
}

std::string ReadFileBytes(const std::string& path) {
  return ReadRegularFile(FindPathIgnoringCase(path));
}

std::vector<std::string> ReadPresentTextLines(const std::string& path, std::size_t count) {
  std::string bytes = ReadFileBytes(path);
  if (const std::size_t mark = bytes.find(kEndOfFileMark); mark != std::string::npos) {
    bytes.resize(mark);
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (lines.size() < count && at < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", at);
    const std::size_t lineEnd = end == std::string::npos ? bytes.size() : end;
    lines.push_back(bytes.substr(at, lineEnd - at));
    at = lineEnd;
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path, std::size_t count, bool trim) {
  std::vector<std::string> lines = ReadPresentTextLines(path, count);
  lines.resize(count);
  if (trim) {
    for (std::string& line : lines) line = Trim(line);
  }
  return lines;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  const std::string target = ReplacementTarget(FindPathIgnoringCase(path));
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";

  mode_t mode = 0644;
  if (struct stat existing{}; ::stat(target.c_str(), &existing) == 0)
    mode = existing.st_mode & 07777;

  std::string temporary = target + ".XXXXXX";
  FileDescriptor file(::mkstemp(temporary.data()));
  if (file.get() < 0) ThrowPathFailure(target);
  const auto discard = [&] { ::unlink(temporary.c_str()); };
  try {
    if (!WriteAll(file.get(), content, 0) || ::fchmod(file.get(), mode) != 0 ||
        ::fsync(file.get()) != 0 || !file.Close()) {
      ThrowPathFailure(target);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) ThrowPathFailure(target);
  } catch (const Failure&) {
    discard();
    throw;
  }
}

}  // namespace quorax
