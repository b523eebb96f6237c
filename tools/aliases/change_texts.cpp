#include "tools/aliases/change_texts.h"

#include "alias/alias_files.h"
#include "alias/alias_rule.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/printable.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

// True for a word the forbidden list can hold as a line: printable ASCII without blanks.
bool IsForbiddableWord(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

bool IsForbidden(const ServiceSettings& settings, std::string_view word) {
  const std::string& path = settings.ForbiddenListPath;
  return NamingFile(path, [&] { return IsForbiddenAlias(path, word); });
}

std::string RefusalText(std::string_view refusal) {
  if (refusal == "alias_rule") {
    return "breaks the alias rule (1 to 10 letters, digits, \".\", \"-\" and \"_\")";
  }
  return refusal == "in_use" ? "already in use" : "forbidden";
}

}  // namespace

std::optional<std::string_view> NewAliasRefusal(const ServiceSettings& settings,
                                                std::string_view newAlias,
                                                const std::function<bool()>& inUse) {
  if (!IsValidAlias(newAlias)) return "alias_rule";
  if (inUse()) return "in_use";
  if (IsForbidden(settings, newAlias)) return "forbidden";
  return std::nullopt;
}

int TellNotInUse(std::ostream& errors, std::string_view alias) {
  errors << "quorax-aliases: " << Quoted(alias) << ": not in use; nothing changed\n";
  return kToolFoundNo;
}

void TellRenameRefused(std::ostream& errors, std::string_view newAlias, std::string_view refusal) {
  errors << "quorax-aliases: " << Quoted(newAlias) << ": " << RefusalText(refusal)
         << "; nothing changed\n";
}

std::string ChangeRecordText(std::string_view user, std::initializer_list<RecordField> fields,
                             std::string_view note) {
  return MailRecordText({{"user", user}}) + ' ' + MailRecordText(fields, note);
}

std::string RenameRecordText(std::string_view user, std::string_view kind, std::string_view alias,
                             std::string_view newAlias, std::string_view localPart,
                             std::optional<std::string_view> refusal) {
  std::string text = ChangeRecordText(user, {{"action", "rename"},
                                             {"kind", kind},
                                             {"alias", alias},
                                             {"new_alias", newAlias},
                                             {"local_part", localPart}});
  if (refusal) text += ' ' + MailRecordText({{"status", "refused"}, {"reason", *refusal}});
  return text;
}

std::optional<int> AddForbiddenWord(const ServiceSettings& settings, const ChangeRequest& request,
                                    ChangeContext& context) {
  const std::string& word = request.subject;
  if (!IsForbiddableWord(word)) {
    context.errors << "quorax-aliases: " << Quoted(word)
                   << ": a forbidden-list word is printable ASCII without blanks; nothing "
                      "changed\n";
    return kToolFoundNo;
  }
  const std::string& path = settings.ForbiddenListPath;
  if (IsForbidden(settings, word)) {
    context.errors << "quorax-aliases: " << Quoted(word) << ": already forbidden\n";
    return kToolFoundNo;
  }
  context.out << "+ " << Printable(path) << ": " << Printable(word) << '\n';
  if (request.dryRun) {
    TellDryRun(context.out);
  } else {
    NamingFile(path, [&] { AppendLine(path, word); });
    context.log.Record(LogFacility::kMail,
                       ChangeRecordText(context.user, {{"action", "forbid"}, {"word", word}}));
  }
  return std::nullopt;
}

void TellNowForbidden(std::ostream& out, std::string_view location, std::string_view text,
                      std::string_view alias, bool dryRun) {
  out << location << ": " << Quoted(text) << ' ' << (dryRun ? "would be" : "is now")
      << " forbidden; remove " << Printable(alias) << " takes it away\n";
}

void TellDryRun(std::ostream& out) {
  out << "dry run: nothing changed\n";
}

}  // namespace quorax
