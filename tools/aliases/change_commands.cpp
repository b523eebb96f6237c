#include "tools/aliases/change_commands.h"

#include <string_view>

#include "alias/alias_creation.h"
#include "alias/alias_files.h"
#include "alias/alias_rule.h"
#include "alias/creation_journal.h"
#include "alias/line_stream.h"
#include "alias/mail_record.h"
#include "platform/process/failure.h"
#include "terminal/text.h"
#include "tools/aliases/change_texts.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/printable.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

constexpr std::string_view kDryRunOption = "--dry-run";

// One command's name, the words it takes after its name and its action.
struct ChangeCommandRow {
  std::string_view name;
  std::size_t words;
  ChangeAction action;
};

constexpr ChangeCommandRow kChangeCommands[] = {
    {"remove", 1, ChangeAction::kRemove},
    {"rename", 2, ChangeAction::kRename},
    {"forbid", 1, ChangeAction::kForbid},
};

// A line of an alias file and its number.
struct FoundLine {
  std::size_t number;
  std::string text;
};

std::string_view WordOf(std::string_view line) {
  return line.substr(0, line.find(' '));
}

std::string_view RestOf(std::string_view line) {
  const std::size_t blank = line.find(' ');
  return blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return UpperCase(a) == UpperCase(b);
}

// The lines of the file for which `matches` holds.
template <typename Matches>
std::vector<FoundLine> LinesWhere(const std::string& path, Matches matches) {
  std::vector<FoundLine> found;
  NamingFile(path, [&] {
    ForEachLine(path, [&](const TextLine& line, std::size_t number) {
      if (matches(line.text)) found.push_back({number, std::string(line.text)});
    });
  });
  return found;
}

// The alias-database lines of an alias in any letter case, and the user-list lines that give
// it as an outgoing alias.
struct AliasLines {
  std::vector<FoundLine> aliases;
  std::vector<FoundLine> users;

  // True when the alias-database line is an outgoing alias: a user-list line gives it to the
  // same local part.
  bool IsOutgoing(const FoundLine& alias) const {
    for (const FoundLine& user : users) {
      if (WordOf(user.text) == RestOf(alias.text)) return true;
    }
    return false;
  }
};

AliasLines LinesOfAlias(const ServiceSettings& settings, std::string_view alias) {
  return {LinesWhere(settings.AliasDatabasePath,
                     [&](std::string_view line) { return LineWordIsIgnoringCase(line, alias); }),
          LinesWhere(settings.UserListPath, [&](std::string_view line) {
            return line.find(' ') != std::string_view::npos &&
                   SameIgnoringCase(RestOf(line), alias);
          })};
}

std::string_view KindOf(const AliasLines& lines, const FoundLine& alias) {
  return lines.IsOutgoing(alias) ? "outgoing" : "incoming";
}

class ChangeRun {
 public:
  ChangeRun(const ToolConfiguration& configuration, const ChangeRequest& request,
            ChangeContext& context, AliasFileLock& lock)
      : settings_(configuration.settings), request_(request), context_(context), lock_(lock) {}

  int Run() {
    CompleteJournal();
    switch (request_.action) {
      case ChangeAction::kRemove:
        return Remove();
      case ChangeAction::kRename:
        return Rename();
      case ChangeAction::kForbid:
        break;
    }
    return Forbid();
  }

 private:
  // What a killed creation or change left behind is completed first, as a creation does; a
  // dry run only says so.
  void CompleteJournal() {
    const std::string journalPath = CreationJournalPath(settings_.AliasDatabasePath);
    if (request_.dryRun) {
      if (ReadCreationJournal(journalPath).state != JournalState::kNone) {
        context_.errors << "quorax-aliases: " << Printable(journalPath)
                        << ": an interrupted creation or change; the change completes it first\n";
      }
      return;
    }
    CompletePendingJournal(settings_, lock_, [&](const CompletedCreation& creation) {
      Record(LogFacility::kMail,
             {{"action", "create"},
              {"kind", "outgoing"},
              {"alias", creation.alias},
              {"local_part", creation.localPart}},
             "completed after an interrupted creation");
    });
  }

  int Remove() {
    const AliasLines lines = LinesOfAlias(settings_, request_.subject);
    if (lines.aliases.empty()) return NotInUse();
    AliasFilesChange change;
    for (const FoundLine& line : lines.aliases) {
      Show('-', settings_.AliasDatabasePath, line);
      change.aliasDatabase[line.number] = std::nullopt;
    }
    for (const FoundLine& line : lines.users) {
      Show('-', settings_.UserListPath, line);
      change.userList[line.number] = std::nullopt;
    }
    if (!Apply(change)) return kToolDone;
    for (const FoundLine& line : lines.aliases) {
      Record(LogFacility::kMail, {{"action", "remove"},
                                  {"kind", KindOf(lines, line)},
                                  {"alias", WordOf(line.text)},
                                  {"local_part", RestOf(line.text)}});
    }
    return kToolDone;
  }

  int Rename() {
    const AliasLines lines = LinesOfAlias(settings_, request_.subject);
    if (lines.aliases.empty()) return NotInUse();
    const std::string& newAlias = request_.newAlias;
    if (const std::optional<std::string_view> refusal = RenameRefusal(lines)) {
      TellRenameRefused(context_.errors, newAlias, *refusal);
      if (!request_.dryRun) RecordRenames(lines, LogFacility::kMailRefusal, *refusal);
      return kToolFoundNo;
    }
    AliasFilesChange change;
    for (const FoundLine& line : lines.aliases) {
      // An incoming alias is kept in lower case, as the door files it.
      const std::string alias = lines.IsOutgoing(line) ? newAlias : LowerCase(newAlias);
      const std::string text = alias + ' ' + std::string(RestOf(line.text));
      ShowReplaced(settings_.AliasDatabasePath, line, text);
      change.aliasDatabase[line.number] = text;
    }
    for (const FoundLine& line : lines.users) {
      const std::string text = std::string(WordOf(line.text)) + ' ' + newAlias;
      ShowReplaced(settings_.UserListPath, line, text);
      change.userList[line.number] = text;
    }
    if (Apply(change)) RecordRenames(lines, LogFacility::kMail, std::nullopt);
    return kToolDone;
  }

  // Why the new name cannot be had, as a creation would refuse it; in use means held in any
  // case by an alias-database line other than the renamed ones.
  std::optional<std::string_view> RenameRefusal(const AliasLines& lines) const {
    const std::string& newAlias = request_.newAlias;
    return NewAliasRefusal(settings_, newAlias, [&] {
      const std::vector<FoundLine> holders =
          LinesWhere(settings_.AliasDatabasePath,
                     [&](std::string_view line) { return LineWordIsIgnoringCase(line, newAlias); });
      for (const FoundLine& holder : holders) {
        bool renamed = false;
        for (const FoundLine& line : lines.aliases) {
          renamed = renamed || line.number == holder.number;
        }
        if (!renamed) return true;
      }
      return false;
    });
  }

  void RecordRenames(const AliasLines& lines, LogFacility facility,
                     std::optional<std::string_view> refusal) {
    for (const FoundLine& line : lines.aliases) {
      context_.log.Record(facility,
                          RenameRecordText(context_.user, KindOf(lines, line), WordOf(line.text),
                                           request_.newAlias, RestOf(line.text), refusal));
    }
  }

  int Forbid() {
    if (const std::optional<int> refused = AddForbiddenWord(settings_, request_, context_)) {
      return *refused;
    }
    ListNowForbidden(request_.subject);
    return kToolDone;
  }

  // The aliases and local parts the word forbids, which stay until they are removed.
  void ListNowForbidden(std::string_view word) {
    for (const FoundLine& line :
         LinesWhere(settings_.AliasDatabasePath, [&](std::string_view text) {
           return SameIgnoringCase(WordOf(text), word) || SameIgnoringCase(RestOf(text), word);
         })) {
      TellNowForbidden(context_.out, Location(settings_.AliasDatabasePath, line), line.text,
                       WordOf(line.text), request_.dryRun);
    }
    for (const FoundLine& line : LinesWhere(settings_.UserListPath, [&](std::string_view text) {
           return SameIgnoringCase(WordOf(text), word);
         })) {
      TellNowForbidden(context_.out, Location(settings_.UserListPath, line), line.text,
                       RestOf(line.text), request_.dryRun);
    }
  }

  static std::string Location(const std::string& path, const FoundLine& line) {
    return Printable(path) + ':' + std::to_string(line.number);
  }

  int NotInUse() { return TellNotInUse(context_.errors, request_.subject); }

  void Show(char sign, const std::string& path, const FoundLine& line) {
    context_.out << sign << ' ' << Location(path, line) << ": " << Printable(line.text) << '\n';
  }

  void ShowReplaced(const std::string& path, const FoundLine& line, const std::string& text) {
    Show('-', path, line);
    Show('+', path, {line.number, text});
  }

  // Makes the change, unless this is a dry run; whether it was made.
  bool Apply(const AliasFilesChange& change) {
    if (request_.dryRun) {
      TellDryRun(context_.out);
      return false;
    }
    ChangeAliasFiles(settings_, lock_, change, context_.watch);
    return true;
  }

  void Record(LogFacility facility, std::initializer_list<RecordField> fields,
              std::string_view note = {}) {
    context_.log.Record(facility, ChangeRecordText(context_.user, fields, note));
  }

  const ServiceSettings& settings_;
  const ChangeRequest& request_;
  ChangeContext& context_;
  AliasFileLock& lock_;
};

}  // namespace

std::optional<ChangeRequest> ParseChangeRequest(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  const bool dryRun = words.back() == kDryRunOption;
  const std::size_t count = words.size() - 1 - (dryRun ? 1 : 0);
  for (const ChangeCommandRow& row : kChangeCommands) {
    if (words[0] != row.name) continue;
    if (count != row.words) return std::nullopt;
    return ChangeRequest{row.action, words[1], row.words == 2 ? words[2] : std::string(), dryRun};
  }
  return std::nullopt;
}

int RunChange(const ToolConfiguration& configuration, const ChangeRequest& request,
              ChangeContext& context, AliasFileLock& lock) {
  try {
    return ChangeRun(configuration, request, context, lock).Run();
  } catch (const Failure& failure) {
    const std::string reason =
        failure.reason.empty() ? std::string(FailureText(failure.code)) : failure.reason;
    context.errors << "quorax-aliases: " << Printable(failure.path) << ": " << Printable(reason)
                   << "; nothing changed\n";
    return kToolFailed;
  }
}

}  // namespace quorax
