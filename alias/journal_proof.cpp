#include "alias/journal_proof.h"

#include <string_view>

#include "alias/alias_files.h"
#include "alias/alias_rule.h"
#include "platform/files/files.h"

namespace quorax {

namespace {

// The journal's lines that hold a creation's lines and the lengths before them.
constexpr int kAliasLengthLine = 2;
constexpr int kAliasLine = 3;
constexpr int kUserLengthLine = 4;
constexpr int kUserLine = 5;

std::string OnLine(int number, std::string_view reason) {
  return "line " + std::to_string(number) + " " + std::string(reason);
}

bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

// True when `length` is where a line of the file begins or where the file ends: the place of a
// line appended to it. A place inside a line would cut that line.
bool IsLinePlace(const std::string& path, off_t length) {
  if (length == 0 || length >= FileLength(path)) return true;
  const std::string around = ReadRegularFileAt(path, length - 1, 3);
  // After a last line without its line end, the append began with one.
  return around.starts_with('\n') || around.substr(1).starts_with("\r\n");
}

std::optional<std::string> LineFormFault(const CreationJournal& journal) {
  const std::string& aliasLine = journal.aliasLine.text;
  if (!IsPrintableAscii(aliasLine))
    return OnLine(kAliasLine, "holds a byte outside printable ASCII");
  if (!IsPrintableAscii(journal.userLine.text)) {
    return OnLine(kUserLine, "holds a byte outside printable ASCII");
  }
  const std::size_t blank = aliasLine.find(' ');
  if (blank == std::string::npos || blank + 1 == aliasLine.size()) {
    return OnLine(kAliasLine, "is not an alias and a local part");
  }
  const std::string_view alias = std::string_view(aliasLine).substr(0, blank);
  if (!IsValidAlias(alias)) return OnLine(kAliasLine, "holds an alias the alias rule refuses");
  const std::string_view localPart = std::string_view(aliasLine).substr(blank + 1);
  if (journal.userLine.text != std::string(localPart) + ' ' + std::string(alias)) {
    return OnLine(kUserLine,
                  "is not line " + std::to_string(kAliasLine) + "'s local part and alias");
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CreationJournalFault(const ServiceSettings& settings,
                                                const CreationJournal& journal) {
  if (std::optional<std::string> fault = LineFormFault(journal)) return fault;
  const std::string& aliasLine = journal.aliasLine.text;
  const std::size_t blank = aliasLine.find(' ');
  if (IsForbiddenAlias(settings.ForbiddenListPath, aliasLine.substr(0, blank))) {
    return OnLine(kAliasLine, "holds a forbidden alias");
  }
  if (IsForbiddenAlias(settings.ForbiddenListPath, aliasLine.substr(blank + 1))) {
    return OnLine(kAliasLine, "holds a forbidden local part");
  }
  if (!IsLinePlace(settings.AliasDatabasePath, journal.aliasLine.lengthBefore)) {
    return OnLine(kAliasLengthLine, "is no line's place in the alias database");
  }
  if (!IsLinePlace(settings.UserListPath, journal.userLine.lengthBefore)) {
    return OnLine(kUserLengthLine, "is no line's place in the user list");
  }
  return std::nullopt;
}

}  // namespace quorax
