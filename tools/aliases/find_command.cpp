#include <optional>
#include <string>
#include <vector>

#include "alias/alias_files.h"
#include "alias/line_stream.h"
#include "terminal/printable.h"
#include "terminal/text.h"
#include "tools/aliases/alias_records.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/find_command.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

// An alias-database line that holds the alias looked for.
struct AliasHolder {
  std::size_t line;
  std::string alias;                     // as the line writes it
  std::optional<std::string> localPart;  // nothing for a line without a blank
};

std::vector<AliasHolder> HoldersOf(const std::string& aliasDatabasePath, std::string_view alias) {
  std::vector<AliasHolder> holders;
  NamingFile(aliasDatabasePath, [&] {
    ForEachLine(aliasDatabasePath, [&](const TextLine& line, std::size_t number) {
      if (!LineWordIsIgnoringCase(line.text, alias)) return;
      if (const std::optional<AliasRecord> record = SplitRecord(line.text)) {
        holders.push_back({number, std::string(record->word), std::string(record->rest)});
      } else {
        holders.push_back({number, std::string(line.text), std::nullopt});
      }
    });
  });
  return holders;
}

// True when the user list gives the holder's local part its alias as the outgoing one.
bool IsOutgoing(const std::string& userListPath, const AliasHolder& holder) {
  return NamingFile(userListPath, [&] {
    return FindLine(userListPath, [&](std::string_view line) {
      const std::optional<AliasRecord> record = SplitRecord(line);
      return record && record->word == holder.localPart &&
             UpperCase(record->rest) == UpperCase(holder.alias);
    });
  });
}

std::string Described(const AliasHolder& holder, const std::string& userListPath) {
  const std::string alias = Printable(holder.alias) + ": ";
  if (!holder.localPart) return alias + "in use by an alias-database line without a local part";
  return alias + (IsOutgoing(userListPath, holder) ? "outgoing" : "incoming") + " alias of " +
         Printable(*holder.localPart);
}

bool IsForbidden(const ServiceSettings& settings, std::string_view alias) {
  return NamingFile(settings.ForbiddenListPath,
                    [&] { return IsForbiddenAlias(settings.ForbiddenListPath, alias); });
}

}  // namespace

int RunFind(const ToolConfiguration& configuration, std::string_view alias, std::ostream& out) {
  const ServiceSettings& settings = configuration.settings;
  const std::vector<AliasHolder> holders = HoldersOf(settings.AliasDatabasePath, alias);
  if (holders.empty()) {
    out << Printable(alias) << ": not in use" << (IsForbidden(settings, alias) ? ", forbidden" : "")
        << '\n';
    return kToolFoundNo;
  }
  out << Described(holders.front(), settings.UserListPath) << '\n';
  for (std::size_t i = 1; i < holders.size(); ++i) {
    out << Printable(holders[i].alias) << ": also on alias-database line " << holders[i].line
        << ", which check reports\n";
  }
  return kToolDone;
}

}  // namespace quorax
