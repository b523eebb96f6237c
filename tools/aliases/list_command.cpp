#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "alias/line_stream.h"
#include "terminal/printable.h"
#include "terminal/text.h"
#include "tools/aliases/alias_records.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/list_command.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

// One caller's aliases: the alias-database aliases in file order, and the user list's
// outgoing alias.
struct CallerAliases {
  std::string localPart;
  std::vector<std::string> aliases;
  std::optional<std::string> outgoing;
};

// The callers of the alias files, in the order they first appear: the alias database, then
// the user list.
class CallerTable {
 public:
  explicit CallerTable(std::optional<std::string_view> only) : only_(only) {}

  // The caller of the local part, added when new; nothing when the table is for another one.
  CallerAliases* Caller(std::string_view localPart) {
    if (only_ && *only_ != localPart) return nullptr;
    const auto [entry, added] = positions_.try_emplace(std::string(localPart), callers_.size());
    if (added) callers_.push_back({std::string(localPart), {}, std::nullopt});
    return &callers_[entry->second];
  }

  const std::vector<CallerAliases>& Callers() const { return callers_; }

 private:
  std::optional<std::string_view> only_;
  std::vector<CallerAliases> callers_;
  std::unordered_map<std::string, std::size_t> positions_;
};

// Calls `use` with each line of the file that holds a word, a blank and more.
template <typename Use>
void ForEachRecord(const std::string& path, Use&& use) {
  NamingFile(path, [&] {
    ForEachLine(path, [&](const TextLine& line, std::size_t) {
      const std::optional<AliasRecord> record = SplitRecord(line.text);
      if (record && !record->word.empty() && !record->rest.empty()) use(*record);
    });
  });
}

// The aliases other than the outgoing one (its first line, in any letter case).
std::vector<std::string> IncomingAliases(const CallerAliases& caller) {
  std::vector<std::string> incoming;
  bool outgoingSeen = !caller.outgoing;
  for (const std::string& alias : caller.aliases) {
    if (!outgoingSeen && UpperCase(alias) == UpperCase(*caller.outgoing)) {
      outgoingSeen = true;
      continue;
    }
    incoming.push_back(alias);
  }
  return incoming;
}

std::string Described(const CallerAliases& caller) {
  std::string line = Printable(caller.localPart) + ": outgoing " +
                     (caller.outgoing ? Printable(*caller.outgoing) : "none") + "; incoming ";
  const std::vector<std::string> incoming = IncomingAliases(caller);
  if (incoming.empty()) return line + "none";
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    line += (i == 0 ? "" : ", ") + Printable(incoming[i]);
  }
  return line;
}

}  // namespace

int RunList(const ToolConfiguration& configuration, std::optional<std::string_view> localPart,
            std::ostream& out) {
  CallerTable table(localPart);
  ForEachRecord(configuration.settings.AliasDatabasePath, [&](const AliasRecord& record) {
    if (CallerAliases* caller = table.Caller(record.rest))
      caller->aliases.emplace_back(record.word);
  });
  ForEachRecord(configuration.settings.UserListPath, [&](const AliasRecord& record) {
    CallerAliases* caller = table.Caller(record.word);
    if (caller && !caller->outgoing) caller->outgoing = std::string(record.rest);
  });
  for (const CallerAliases& caller : table.Callers()) out << Described(caller) << '\n';
  if (localPart && table.Callers().empty()) {
    out << Printable(*localPart) << ": no aliases\n";
    return kToolFoundNo;
  }
  return kToolDone;
}

}  // namespace quorax
