#include "dropfile/text_file.h"

#include <string_view>

#include "platform/files/file_replacement.h"
#include "platform/files/files.h"
#include "platform/process/failure.h"
#include "terminal/text.h"

namespace quorax {

namespace {

constexpr char kEndOfFileMark = 0x1A;

}  // namespace

std::string ReplaceFileName(std::string_view path, std::size_t nameLength, std::string_view name) {
  const std::size_t keep = path.size() > nameLength ? path.size() - nameLength : 0;
  return std::string(path.substr(0, keep)) + std::string(name);
}

std::vector<std::string> ReadPresentTextLines(const std::string& path, std::size_t count) {
  std::string bytes = ReadRegularFile(path);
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
  if (IsBadFileName(path)) throw Failure{failure_code::kBadFileName, 0, path, "empty name"};
  FileReplacement file(FindPathIgnoringCase(path));
  for (const std::string& line : lines) {
    file.Write(line);
    file.Write("\r\n");
  }
  file.Commit();
}

}  // namespace quorax
