#include "tools/aliases/alias_audit.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "alias/alias_rule.h"
#include "alias/creation_journal.h"
#include "alias/journal_proof.h"
#include "alias/line_stream.h"
#include "platform/files/files.h"
#include "platform/process/failure.h"
#include "terminal/text.h"
#include "tools/aliases/alias_records.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/hash_table.h"
#include "tools/aliases/printable.h"

namespace quorax {

namespace {

// Where a line's text begins in its file, when that is known: not after a line cut at
// kLongestLine, whose rest is never seen, nor for a line a creation journal still has to
// append.
constexpr uint64_t kUnknownOffset = UINT64_MAX;

// The first alias-database line of an alias, the one the door and a mail server go by, found
// by the hash of the upper-cased alias; the local part is kept as a hash of its own, and read
// back from the line when a problem names it.
struct AliasOwner {
  uint64_t hash = 0;
  uint64_t offset = kUnknownOffset;
  uint32_t line : 31 = 0;
  uint32_t sound : 1 = 0;
  uint32_t localPartHash = 0;
};

// The first user-list line of a local part.
struct CallerLine {
  uint64_t hash = 0;
  std::size_t line = 0;
};

uint32_t LocalPartHash(std::string_view localPart) {
  return static_cast<uint32_t>(TextHash(localPart) >> 32);
}

// The line ends of one file: the first line's end, and whether a different one was met.
struct LineEndWatch {
  std::optional<LineEnd> first;
  bool mixed = false;
  LineEnd last = LineEnd::kCrLf;
};

// The number of lines of the file (its line feeds, and a last line without one), counted
// before the check so that its tables are made big enough at once; 0 for a file that cannot
// be read, which the check then reports.
std::size_t LinesIn(const std::string& path) {
  try {
    const FileDescriptor file = OpenRegularFile(path);
    std::vector<char> block(std::size_t{1} << 16);
    std::size_t lines = 0;
    char last = '\n';
    for (;;) {
      const ssize_t n = ::read(file.get(), block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      lines += static_cast<std::size_t>(std::count(block.data(), block.data() + n, '\n'));
      last = block[static_cast<std::size_t>(n) - 1];
    }
    return lines + (last != '\n' ? 1 : 0);
  } catch (const Failure&) {
    return 0;
  }
}

// The length of a line's end in its file.
uint64_t LineEndLength(LineEnd end) {
  return end == LineEnd::kCrLf ? 2 : end == LineEnd::kLineFeed ? 1 : 0;
}

// The lines of the creation journal that hold the two lines of a creation.
constexpr std::size_t kJournalAliasLine = 3;
constexpr std::size_t kJournalUserLine = 5;

// The lines a creation journal has still to append.
struct PendingCreation {
  std::optional<std::string> aliasLine;
  std::optional<std::string> userLine;
};

std::string_view LineEndName(LineEnd end) {
  return end == LineEnd::kCrLf ? "CR LF" : "LF";
}

class Audit {
 public:
  Audit(const ToolConfiguration& configuration, AuditListener& listener)
      : configuration_(configuration), settings_(configuration.settings), listener_(listener) {}

  AuditTally Run() {
    if (!IsUsableAddressSuffix(settings_.AddressSuffix)) {
      Report(configuration_.path, kAddressSuffixLine,
             "address suffix " + Quoted(settings_.AddressSuffix) + " is not \"@\" and a domain");
    }
    tally_.forbiddenList = ReadFile(settings_.ForbiddenListPath, &Audit::CheckForbiddenLine);
    const PendingCreation pending = ReadPendingCreation();
    owners_ = FlatHashTable<AliasOwner>(LinesIn(settings_.AliasDatabasePath) + 1);
    tally_.aliasDatabase = ReadFile(settings_.AliasDatabasePath, &Audit::CheckAliasLine);
    lineOffset_ = kUnknownOffset;
    if (pending.aliasLine) CheckAliasLine(*pending.aliasLine, tally_.aliasDatabase.lines + 1);
    callers_ = FlatHashTable<CallerLine>(LinesIn(settings_.UserListPath) + 1);
    tally_.userList = ReadFile(settings_.UserListPath, &Audit::CheckUserLine);
    lineOffset_ = kUnknownOffset;
    if (pending.userLine) CheckUserLine(*pending.userLine, tally_.userList.lines + 1);
    return tally_;
  }

 private:
  using LineCheck = bool (Audit::*)(std::string_view line, std::size_t number);

  // One pass over a file: every line to `check`, which reports the line's problems and
  // returns whether it had none; then the line ends.
  FileTally ReadFile(const std::string& path, LineCheck check) {
    FileTally tally;
    LineEndWatch ends;
    lineOffset_ = 0;
    NamingFile(path, [&] {
      ForEachLine(path, [&](const TextLine& line, std::size_t number) {
        tally.lines = number;
        if (!(this->*check)(line.text, number)) ++tally.faultyLines;
        WatchLineEnd(ends, line.end, path, number);
        const bool cut = line.end == LineEnd::kNone && line.text.size() == kLongestLine;
        if (lineOffset_ != kUnknownOffset) {
          lineOffset_ =
              cut ? kUnknownOffset : lineOffset_ + line.text.size() + LineEndLength(line.end);
        }
      });
    });
    if (tally.lines > 0 && ends.last == LineEnd::kNone) {
      Report(path, tally.lines, "last line has no line end");
    }
    return tally;
  }

  void WatchLineEnd(LineEndWatch& ends, LineEnd end, const std::string& path, std::size_t number) {
    ends.last = end;
    if (end == LineEnd::kNone) return;
    if (!ends.first) ends.first = end;
    if (ends.mixed || end == *ends.first) return;
    ends.mixed = true;
    Report(path, number,
           "ends with " + std::string(LineEndName(end)) + ", the file's first line with " +
               std::string(LineEndName(*ends.first)));
  }

  // The creation journal a killed node left behind, reported; the lines it still has to
  // append, which the audit takes as the files' next lines, so that export writes the state
  // the next creation completes (mail and the user list then agree). A journal that does not
  // match the files is left out.
  PendingCreation ReadPendingCreation() {
    const std::string journalPath = CreationJournalPath(settings_.AliasDatabasePath);
    const JournalReading reading =
        NamingFile(journalPath, [&] { return ReadCreationJournal(journalPath); });
    if (reading.state == JournalState::kNone) return {};
    if (reading.state != JournalState::kWhole) {
      Report(journalPath, 1,
             reading.state == JournalState::kTorn
                 ? "journal written only in part (nothing appended or renamed yet); the next "
                   "alias creation removes it"
                 : "is not a journal of an alias creation or change; left alone");
      return {};
    }
    if (reading.kind == JournalKind::kChange) {
      Report(journalPath, 1,
             "journal of an interrupted change; the next alias creation or change completes it");
      return {};
    }
    const std::optional<std::string> fault =
        NamingFile(journalPath, [&] { return CreationJournalFault(settings_, reading.journal); });
    if (fault) {
      Report(journalPath, 1, "creation journal " + *fault + "; left alone");
      return {};
    }
    const JournalLine& aliasLine = reading.journal.aliasLine;
    const JournalLine& userLine = reading.journal.userLine;
    const LinePlace aliasPlace = PlaceIn(settings_.AliasDatabasePath, aliasLine);
    const LinePlace userPlace = PlaceIn(settings_.UserListPath, userLine);
    ReportJournalLine(journalPath, kJournalAliasLine, settings_.AliasDatabasePath, aliasLine,
                      aliasPlace);
    ReportJournalLine(journalPath, kJournalUserLine, settings_.UserListPath, userLine, userPlace);
    if (aliasPlace == LinePlace::kAppended && userPlace == LinePlace::kAppended) {
      Report(journalPath, 1,
             "creation journal of a finished creation; the next alias creation removes it");
    }
    if (aliasPlace == LinePlace::kChanged || userPlace == LinePlace::kChanged) return {};
    PendingCreation pending;
    if (aliasPlace == LinePlace::kMissing) pending.aliasLine = aliasLine.text;
    if (userPlace == LinePlace::kMissing) pending.userLine = userLine.text;
    return pending;
  }

  static LinePlace PlaceIn(const std::string& path, const JournalLine& line) {
    return NamingFile(path, [&] { return PlaceOfLine(path, line); });
  }

  void ReportJournalLine(const std::string& journalPath, std::size_t number,
                         const std::string& path, const JournalLine& line, LinePlace place) {
    if (place == LinePlace::kMissing) {
      Report(journalPath, number,
             "pending creation: " + Quoted(line.text) + " is not yet in " + path +
                 "; the next alias creation appends it");
    } else if (place == LinePlace::kChanged) {
      Report(journalPath, number,
             "pending creation: " + Quoted(line.text) + " does not match " + path + " from byte " +
                 std::to_string(line.lengthBefore) + " on (changed meanwhile); left alone");
    }
  }

  bool CheckForbiddenLine(std::string_view line, std::size_t /*number*/) {
    if (!line.empty()) forbidden_.insert(UpperCase(line));
    return true;
  }

  bool CheckAliasLine(std::string_view line, std::size_t number) {
    const std::string& path = settings_.AliasDatabasePath;
    if (line.empty()) return Fault(path, number, "empty line");
    const std::optional<AliasRecord> record = SplitRecord(line);
    // A line without a blank still holds its alias in the door's eyes.
    const std::string_view alias = record ? record->word : line;
    const auto [owner, first] = owners_.TryAdd(
        AliasOwner{.hash = TextHash(alias, true),
                   .offset = lineOffset_,
                   .line = static_cast<uint32_t>(number),
                   .localPartHash = LocalPartHash(record ? record->rest : std::string_view())});
    if (!record) return Fault(path, number, "no blank between alias and local part");
    bool sound = true;
    if (!IsValidAlias(record->word)) {
      sound = Fault(path, number, "alias " + Quoted(record->word) + " breaks the alias rule");
    }
    if (!CheckLocalPart(path, number, record->rest, "no local part after the alias")) {
      sound = false;
    }
    if (!first) {
      sound = Fault(
          path, number,
          "alias " + Quoted(record->word) + " is already on line " + std::to_string(owner->line));
    }
    if (IsForbidden(record->word)) {
      sound = Fault(path, number, "alias " + Quoted(record->word) + " is forbidden");
    }
    if (IsForbidden(record->rest)) {
      sound = Fault(path, number, "local part " + Quoted(record->rest) + " is forbidden");
    }
    if (first) owner->sound = sound ? 1 : 0;
    if (sound) listener_.Alias(record->word, record->rest);
    return sound;
  }

  bool CheckUserLine(std::string_view line, std::size_t number) {
    const std::string& path = settings_.UserListPath;
    if (line.empty()) return Fault(path, number, "empty line");
    const std::optional<AliasRecord> record = SplitRecord(line);
    if (!record) return Fault(path, number, "no blank between local part and alias");
    bool sound = CheckLocalPart(path, number, record->word, "no local part before the alias");
    if (IsForbidden(record->word)) {
      sound = Fault(path, number, "local part " + Quoted(record->word) + " is forbidden");
    }
    const auto [caller, first] = callers_.TryAdd(CallerLine{TextHash(record->word), number});
    if (!first) {
      sound = Fault(path, number,
                    "local part " + Quoted(record->word) + " is already on line " +
                        std::to_string(caller->line));
    }
    if (record->rest.empty()) {
      sound = Fault(path, number, "no alias after the local part");
    } else if (const std::optional<std::string> fault = OutgoingAliasFault(*record)) {
      sound = Fault(path, number, "alias " + Quoted(record->rest) + *fault);
    }
    if (sound) listener_.OutgoingAlias(record->word, record->rest);
    return sound;
  }

  // Reports a local part that cannot stand in an address; whether it can.
  bool CheckLocalPart(const std::string& path, std::size_t number, std::string_view localPart,
                      std::string_view missing) {
    if (localPart.empty()) return Fault(path, number, missing);
    const std::optional<std::string> fault = LocalPartFault(localPart);
    if (!fault) return true;
    return Fault(path, number, "local part " + Quoted(localPart) + " " + *fault);
  }

  // What is wrong with the alias-database line that should give a user-list line's alias to
  // its local part, if anything.
  std::optional<std::string> OutgoingAliasFault(const AliasRecord& user) const {
    const AliasOwner* owner = owners_.Find(TextHash(user.rest, true));
    if (owner == nullptr) return " is not in the alias database";
    const std::string line = std::to_string(owner->line);
    if (owner->localPartHash != LocalPartHash(user.word)) {
      return " belongs to " + OwnerText(*owner) + " on alias-database line " + line;
    }
    if (owner->sound == 0) return " has a problem on alias-database line " + line;
    return std::nullopt;
  }

  // The owner's local part, read back from its line, quoted; "another local part" where the
  // line's place in the file is not known.
  std::string OwnerText(const AliasOwner& owner) const {
    if (owner.offset == kUnknownOffset) return "another local part";
    const std::string& path = settings_.AliasDatabasePath;
    const std::string text = NamingFile(path, [&] {
      return ReadRegularFileAt(path, static_cast<off_t>(owner.offset), kLongestLine);
    });
    const std::string_view line = std::string_view(text).substr(0, text.find_first_of("\r\n"));
    const std::optional<AliasRecord> record = SplitRecord(line);
    return Quoted(record ? record->rest : std::string_view());
  }

  bool IsForbidden(std::string_view text) const {
    return !forbidden_.empty() && forbidden_.contains(UpperCase(text));
  }

  // Reports a problem of a line; false, for the line is not sound.
  bool Fault(const std::string& path, std::size_t number, std::string_view text) {
    Report(path, number, text);
    return false;
  }

  void Report(const std::string& path, std::size_t number, std::string_view text) {
    ++tally_.problems;
    listener_.Problem(path, number, text);
  }

  const ToolConfiguration& configuration_;
  const ServiceSettings& settings_;
  AuditListener& listener_;
  AuditTally tally_;
  std::unordered_set<std::string> forbidden_;  // upper-cased
  FlatHashTable<AliasOwner> owners_;           // by the upper-cased alias
  FlatHashTable<CallerLine> callers_;          // by the user-list local part
  uint64_t lineOffset_ = kUnknownOffset;       // where the line being checked begins
};

}  // namespace

AuditTally AuditAliasFiles(const ToolConfiguration& configuration, AuditListener& listener) {
  return Audit(configuration, listener).Run();
}

}  // namespace quorax
