#include "alias/creation_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "alias/alias_files.h"
#include "platform/files/files.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

// The journals' first lines, and their last one; a journal without its last line was cut
// short.
constexpr std::string_view kFirstLine = "Quorax alias creation";
constexpr std::string_view kChangeFirstLine = "Quorax alias change";
constexpr std::string_view kLastLine = "end";
constexpr std::string_view kLineEnd = "\r\n";
// A change journal's length of a file the change leaves as it is.
constexpr std::string_view kUnchanged = "-";

template <std::size_t N>
std::string CrLfText(const std::string (&lines)[N]) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append(kLineEnd);
  return text;
}

std::string JournalText(const CreationJournal& journal) {
  const std::string lines[] = {
      std::string(kFirstLine), std::to_string(journal.aliasLine.lengthBefore),
      journal.aliasLine.text,  std::to_string(journal.userLine.lengthBefore),
      journal.userLine.text,   std::string(kLastLine)};
  return CrLfText(lines);
}

std::string LengthText(const std::optional<off_t>& length) {
  return length ? std::to_string(*length) : std::string(kUnchanged);
}

std::string JournalText(const ChangeJournal& journal) {
  const std::string lines[] = {std::string(kChangeFirstLine),
                               LengthText(journal.aliasDatabaseLength),
                               LengthText(journal.userListLength), std::string(kLastLine)};
  return CrLfText(lines);
}

std::vector<std::string_view> CrLfLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t end = text.find(kLineEnd); end != std::string_view::npos;
       end = text.find(kLineEnd)) {
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + kLineEnd.size());
  }
  return lines;
}

std::optional<off_t> LengthIn(std::string_view text) {
  off_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (error != std::errc() || end != text.data() + text.size() || length < 0) return std::nullopt;
  return length;
}

// A change journal's length: a number, or none for an unchanged file; false for neither.
bool ChangedLengthIn(std::string_view text, std::optional<off_t>& length) {
  if (text == kUnchanged) return true;
  length = LengthIn(text);
  return length.has_value();
}

JournalReading ParsedChangeJournal(const std::vector<std::string_view>& lines) {
  JournalReading reading{JournalState::kWhole, JournalKind::kChange, {}, {}};
  ChangeJournal& change = reading.change;
  if (lines.size() != 4 || !ChangedLengthIn(lines[1], change.aliasDatabaseLength) ||
      !ChangedLengthIn(lines[2], change.userListLength)) {
    return {JournalState::kUnreadable, JournalKind::kChange, {}, {}};
  }
  return reading;
}

JournalReading ParsedJournal(std::string_view text) {
  if (!text.ends_with(std::string(kLineEnd) + std::string(kLastLine) + std::string(kLineEnd))) {
    return {JournalState::kTorn, {}, {}, {}};
  }
  const std::vector<std::string_view> lines = CrLfLines(text);
  if (!lines.empty() && lines[0] == kChangeFirstLine) return ParsedChangeJournal(lines);
  const std::optional<off_t> aliasLength = lines.size() == 6 ? LengthIn(lines[1]) : std::nullopt;
  const std::optional<off_t> userLength = lines.size() == 6 ? LengthIn(lines[3]) : std::nullopt;
  if (lines.size() != 6 || lines[0] != kFirstLine || !aliasLength || !userLength) {
    return {JournalState::kUnreadable, {}, {}, {}};
  }
  return {JournalState::kWhole,
          JournalKind::kCreation,
          {{*aliasLength, std::string(lines[2])}, {*userLength, std::string(lines[4])}},
          {}};
}

// Writes `text` as the journal and flushes it and its directory; false when the directory
// takes no new file.
bool WriteJournalText(const std::string& journalPath, const std::string& text) {
  FileDescriptor file(::open(journalPath.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                             0666));
  if (file.get() < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) return false;
  if (file.get() < 0) ThrowPathFailure(journalPath);
  if (!WriteAll(file.get(), text) || ::fsync(file.get()) != 0 || !file.Close()) {
    const int error = errno;
    ::unlink(journalPath.c_str());
    throw Failure{FailureCodeFromErrno(error), 0, journalPath, SystemErrorText(error)};
  }
  FlushDirectoryOf(journalPath);
  return true;
}

}  // namespace

void FlushDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const FileDescriptor file(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (file.get() >= 0) ::fsync(file.get());
}

std::string CreationJournalPath(const std::string& aliasDatabasePath) {
  return FindPathIgnoringCase(aliasDatabasePath) + ".journal";
}

std::string StagedFilePath(const std::string& path) {
  return FindPathIgnoringCase(path) + ".new";
}

bool WriteCreationJournal(const std::string& journalPath, const CreationJournal& journal) {
  return WriteJournalText(journalPath, JournalText(journal));
}

void WriteChangeJournal(const std::string& journalPath, const ChangeJournal& journal) {
  if (!WriteJournalText(journalPath, JournalText(journal))) ThrowPathFailure(journalPath);
}

JournalReading ReadCreationJournal(const std::string& journalPath) {
  struct stat info {};
  if (::lstat(journalPath.c_str(), &info) != 0 && errno == ENOENT) return {};
  return ParsedJournal(ReadRegularFile(journalPath));
}

LinePlace PlaceOfLine(const std::string& path, const JournalLine& line) {
  const std::string record = line.text + std::string(kLineEnd);
  // A line appended after a last line without its line end comes after one.
  const std::string endedRecord = std::string(kLineEnd) + record;
  const off_t length = FileLength(path);
  if (length < line.lengthBefore) return LinePlace::kChanged;
  const std::string tail = ReadRegularFileAt(path, line.lengthBefore, endedRecord.size());
  if (tail.starts_with(record) || tail.starts_with(endedRecord)) return LinePlace::kAppended;
  const bool endsInTheLine = length - line.lengthBefore == static_cast<off_t>(tail.size()) &&
                             (record.starts_with(tail) || endedRecord.starts_with(tail));
  return endsInTheLine ? LinePlace::kMissing : LinePlace::kChanged;
}

void RemoveCreationJournal(const std::string& journalPath) {
  if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT) ThrowPathFailure(journalPath);
}

}  // namespace quorax
