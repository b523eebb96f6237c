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
#include "tools/aliases/line_partitions.h"
#include "tools/aliases/lines_by_offset.h"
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
  uint64_t line = 0;
  uint32_t localPartHash = 0;
  uint32_t sound = 0;
};

// A user-list line's question about the alias-database line of its outgoing alias: the hash
// of the upper-cased alias and that of the line's own local part.
struct OwnerQuery {
  uint64_t hash = 0;
  uint64_t line = 0;
  uint32_t localPartHash = 0;
};

// What is wrong with the alias-database line of a user-list line's outgoing alias.
enum class OwnerFault : uint32_t { kMissing, kOtherLocalPart, kUnsound };

struct OwnerAnswer {
  uint64_t line = 0;
  uint64_t ownerLine = 0;
  uint64_t ownerOffset = kUnknownOffset;
  OwnerFault fault = OwnerFault::kMissing;
};

uint32_t LocalPartHash(std::string_view localPart) {
  return static_cast<uint32_t>(TextHash(localPart) >> 32);
}

// The alias of an alias-database line: its word; the whole line when it has no blank, since
// such a line still holds its alias in the door's eyes.
std::string_view AliasOf(std::string_view line) {
  const std::optional<AliasRecord> record = SplitRecord(line);
  return record ? record->word : line;
}

// What is wrong with the owner (nullptr: none) of a query's alias, if anything.
std::optional<OwnerAnswer> AnswerFor(const OwnerQuery& query, const AliasOwner* owner) {
  if (owner == nullptr) return OwnerAnswer{.line = query.line};
  OwnerAnswer answer{.line = query.line, .ownerLine = owner->line, .ownerOffset = owner->offset};
  if (owner->localPartHash != query.localPartHash) {
    answer.fault = OwnerFault::kOtherLocalPart;
  } else if (owner->sound == 0) {
    answer.fault = OwnerFault::kUnsound;
  } else {
    return std::nullopt;
  }
  return answer;
}

// The answers to the user list's queries, partition by partition: the owners of one partition
// in a table, the queries of the same partition looked up in it.
LineAnswers<OwnerAnswer> AnswerOwnerQueries(HashPartitions<AliasOwner>& owners,
                                            HashPartitions<OwnerQuery>& queries,
                                            const ScratchSpace& scratch) {
  LineAnswers<OwnerAnswer> answers(scratch);
  for (std::size_t partition = 0; partition < owners.Count(); ++partition) {
    FlatHashTable<AliasOwner> table(owners.ItemsIn(partition));
    owners.ForEachIn(partition, [&](const AliasOwner& owner) { table.TryAdd(owner); });
    queries.ForEachIn(partition, [&](const OwnerQuery& query) {
      if (const std::optional<OwnerAnswer> answer = AnswerFor(query, table.Find(query.hash))) {
        answers.Add(*answer);
      }
    });
    answers.EndPartition();
  }
  answers.Finish();
  return answers;
}

// Each line of the file to `visit` with its number, then a line a creation journal has still
// to append, numbered after them.
template <typename Visitor>
void VisitLines(const std::string& path, const std::optional<std::string>& pending,
                Visitor&& visit) {
  std::size_t lines = 0;
  NamingFile(path, [&] {
    ForEachLine(path, [&](const TextLine& line, std::size_t number) {
      lines = number;
      visit(line.text, number);
    });
  });
  if (pending) visit(std::string_view(*pending), lines + 1);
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
      : configuration_(configuration),
        settings_(configuration.settings),
        scratch_(configuration.scratch),
        listener_(listener),
        aliasDatabase_(configuration.settings.AliasDatabasePath) {}

  AuditTally Run() {
    if (!IsUsableAddressSuffix(settings_.AddressSuffix)) {
      Report(configuration_.path, kAddressSuffixLine,
             "address suffix " + Quoted(settings_.AddressSuffix) + " is not \"@\" and a domain");
    }
    tally_.forbiddenList = ReadFile(settings_.ForbiddenListPath, &Audit::CheckForbiddenLine);
    const PendingCreation pending = ReadPendingCreation();
    CheckAliasDatabase(pending.aliasLine);
    CheckUserList(pending.userLine);
    return tally_;
  }

 private:
  using LineCheck = bool (Audit::*)(std::string_view line, std::size_t number);

  // The questions about other lines are answered first, in a pass of their own, so that the
  // pass that reports the lines in order finds each answer ready; the owners of the aliases
  // are gathered on the way, for the user list's questions.
  void CheckAliasDatabase(const std::optional<std::string>& pendingLine) {
    const std::string& path = settings_.AliasDatabasePath;
    const std::size_t partitions = PartitionsFor(LinesIn(path) + 1, scratch_);
    aliasRepeats_.emplace(RepeatedAliases(path, pendingLine, partitions));
    owners_.emplace(partitions, scratch_);
    tally_.aliasDatabase = ReadFile(path, &Audit::CheckAliasLine);
    lineOffset_ = kUnknownOffset;
    if (pendingLine) CheckAliasLine(*pendingLine, tally_.aliasDatabase.lines + 1);
    aliasRepeats_.reset();
  }

  void CheckUserList(const std::optional<std::string>& pendingLine) {
    const std::string& path = settings_.UserListPath;
    AnswerUserListQuestions(path, pendingLine, PartitionsFor(LinesIn(path) + 1, scratch_));
    tally_.userList = ReadFile(path, &Audit::CheckUserLine);
    lineOffset_ = kUnknownOffset;
    if (pendingLine) CheckUserLine(*pendingLine, tally_.userList.lines + 1);
  }

  // The alias-database lines whose alias an earlier line has, in any letter case.
  LineAnswers<RepeatedKey> RepeatedAliases(const std::string& path,
                                           const std::optional<std::string>& pendingLine,
                                           std::size_t partitions) const {
    HashPartitions<KeyedLine> aliases(partitions, scratch_);
    VisitLines(path, pendingLine, [&](std::string_view line, std::size_t number) {
      if (!line.empty()) aliases.Add({TextHash(AliasOf(line), true), number});
    });
    return FindRepeatedKeys(aliases, scratch_);
  }

  // The user-list lines whose local part an earlier line has, and what is wrong with the
  // alias-database lines of their outgoing aliases.
  void AnswerUserListQuestions(const std::string& path,
                               const std::optional<std::string>& pendingLine,
                               std::size_t partitions) {
    HashPartitions<KeyedLine> localParts(partitions, scratch_);
    HashPartitions<OwnerQuery> queries(owners_->Count(), scratch_);
    VisitLines(path, pendingLine, [&](std::string_view line, std::size_t number) {
      const std::optional<AliasRecord> record = SplitRecord(line);
      if (!record) return;
      localParts.Add({TextHash(record->word), number});
      if (!record->rest.empty()) {
        queries.Add({TextHash(record->rest, true), number, LocalPartHash(record->word)});
      }
    });
    callerRepeats_.emplace(FindRepeatedKeys(localParts, scratch_));
    ownerAnswers_.emplace(AnswerOwnerQueries(*owners_, queries, scratch_));
    owners_.reset();
  }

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
    const std::optional<RepeatedKey> repeat = aliasRepeats_->Take(number);
    AliasOwner owner{.hash = TextHash(AliasOf(line), true),
                     .offset = lineOffset_,
                     .line = number,
                     .localPartHash = LocalPartHash(record ? record->rest : std::string_view())};
    if (!record) {
      if (!repeat) owners_->Add(owner);
      return Fault(path, number, "no blank between alias and local part");
    }
    bool sound = true;
    if (!IsValidAlias(record->word)) {
      sound = Fault(path, number, "alias " + Quoted(record->word) + " breaks the alias rule");
    }
    if (!CheckLocalPart(path, number, record->rest, "no local part after the alias")) {
      sound = false;
    }
    if (repeat) {
      sound = Fault(path, number,
                    "alias " + Quoted(record->word) + " is already on line " +
                        std::to_string(repeat->earlier));
    }
    if (IsForbidden(record->word)) {
      sound = Fault(path, number, "alias " + Quoted(record->word) + " is forbidden");
    }
    if (IsForbidden(record->rest)) {
      sound = Fault(path, number, "local part " + Quoted(record->rest) + " is forbidden");
    }
    if (!repeat) {
      owner.sound = sound ? 1 : 0;
      owners_->Add(owner);
    }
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
    if (const std::optional<RepeatedKey> repeat = callerRepeats_->Take(number)) {
      sound = Fault(path, number,
                    "local part " + Quoted(record->word) + " is already on line " +
                        std::to_string(repeat->earlier));
    }
    if (record->rest.empty()) {
      sound = Fault(path, number, "no alias after the local part");
    } else if (const std::optional<std::string> fault = OutgoingAliasFault(number)) {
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

  // What is wrong with the alias-database line that should give user-list line `number`'s
  // alias to its local part, if anything.
  std::optional<std::string> OutgoingAliasFault(std::size_t number) {
    const std::optional<OwnerAnswer> answer = ownerAnswers_->Take(number);
    if (!answer) return std::nullopt;
    const std::string line = std::to_string(answer->ownerLine);
    switch (answer->fault) {
      case OwnerFault::kMissing:
        return " is not in the alias database";
      case OwnerFault::kOtherLocalPart:
        return " belongs to " + OwnerText(answer->ownerOffset) + " on alias-database line " + line;
      case OwnerFault::kUnsound:
        break;
    }
    return " has a problem on alias-database line " + line;
  }

  // The owner's local part, read back from its line, quoted; "another local part" where the
  // line's place in the file is not known.
  std::string OwnerText(uint64_t offset) {
    if (offset == kUnknownOffset) return "another local part";
    const std::string line =
        NamingFile(settings_.AliasDatabasePath, [&] { return aliasDatabase_.LineAt(offset); });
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
  const ScratchSpace& scratch_;
  AuditListener& listener_;
  AuditTally tally_;
  std::unordered_set<std::string> forbidden_;  // upper-cased
  // The alias-database lines whose alias an earlier line has, in any letter case.
  std::optional<LineAnswers<RepeatedKey>> aliasRepeats_;
  // The first line of each alias, by the upper-cased alias, gathered for the user list.
  std::optional<HashPartitions<AliasOwner>> owners_;
  // The user-list lines whose local part an earlier line has.
  std::optional<LineAnswers<RepeatedKey>> callerRepeats_;
  // The user-list lines whose outgoing alias has no sound line giving it to them.
  std::optional<LineAnswers<OwnerAnswer>> ownerAnswers_;
  LinesByOffset aliasDatabase_;           // where an owner's local part is read back
  uint64_t lineOffset_ = kUnknownOffset;  // where the line being checked begins
};

}  // namespace

AuditTally AuditAliasFiles(const ToolConfiguration& configuration, AuditListener& listener) {
  return Audit(configuration, listener).Run();
}

}  // namespace quorax
