#include "tools/aliases/alias_tool.h"

#include <array>
#include <optional>
#include <string_view>

#include "alias/alias_files.h"
#include "tools/aliases/check_command.h"
#include "tools/aliases/database_tool.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/find_command.h"
#include "tools/aliases/list_command.h"
#include "tools/aliases/postfix_export.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

constexpr std::string_view kUsage =
    "usage: quorax-aliases CONFIG check\n"
    "       quorax-aliases CONFIG find ALIAS\n"
    "       quorax-aliases CONFIG list [LOCAL-PART]\n"
    "       quorax-aliases CONFIG export postfix DIR [--postmap]\n";

// The export's option that has postmap build the tables' databases.
constexpr std::string_view kPostmapOption = "--postmap";

// The words after CONFIG.
using CommandWords = std::vector<std::string>;

// One command: its name, how many words may follow it, a word the first of them must be
// (empty when any will do), the option a word past the fewest must be (empty when any will
// do), and what it does with the words after its name.
struct CommandRow {
  std::string_view name;
  std::size_t fewestWords;
  std::size_t mostWords;
  std::string_view firstWord;
  std::string_view option;
  int (*run)(const ToolConfiguration&, const CommandWords&, ToolOutput);
};

const std::array<CommandRow, 4> kCommands{{
    {"check", 0, 0, "", "",
     [](const ToolConfiguration& configuration, const CommandWords&, ToolOutput streams) {
       return RunCheck(configuration, streams.out);
     }},
    {"find", 1, 1, "", "",
     [](const ToolConfiguration& configuration, const CommandWords& words, ToolOutput streams) {
       return RunFind(configuration, words[0], streams.out);
     }},
    {"list", 0, 1, "", "",
     [](const ToolConfiguration& configuration, const CommandWords& words, ToolOutput streams) {
       const std::optional<std::string_view> localPart =
           words.empty() ? std::nullopt : std::optional<std::string_view>(words[0]);
       return RunList(configuration, localPart, streams.out);
     }},
    {"export", 2, 3, "postfix", kPostmapOption,
     [](const ToolConfiguration& configuration, const CommandWords& words, ToolOutput streams) {
       return RunPostfixExport(configuration, words[1], words.size() == 3, streams);
     }},
}};

// The command the arguments ask for, with the words after its name; nothing when they ask
// for none the tool knows.
std::optional<std::pair<const CommandRow*, CommandWords>> ParseCommand(
    const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  const CommandWords words(arguments.begin() + 2, arguments.end());
  for (const CommandRow& row : kCommands) {
    if (arguments[1] != row.name) continue;
    if (words.size() < row.fewestWords || words.size() > row.mostWords) return std::nullopt;
    if (!row.firstWord.empty() && words[0] != row.firstWord) return std::nullopt;
    if (!row.option.empty() && words.size() > row.fewestWords && words.back() != row.option) {
      return std::nullopt;
    }
    return std::pair{&row, words};
  }
  return std::nullopt;
}

ToolConfiguration ReadToolConfiguration(const std::string& path) {
  try {
    return {path, ReadServiceConfiguration(path).settings};
  } catch (const Failure& failure) {
    if (failure.code != failure_code::kInputPastEnd) {
      throw FileFailure{path, std::string(FailureText(failure.code))};
    }
    throw FileFailure{path, "has fewer than " + std::to_string(kConfigurationLines) + " lines"};
  }
}

// The alias database's lock, shared; when a node is creating an alias, says so and waits.
AliasFileLock LockAliasFiles(const std::string& aliasDatabasePath, std::ostream& errors) {
  return NamingFile(aliasDatabasePath, [&] {
    if (std::optional<AliasFileLock> lock =
            AliasFileLock::TryLock(aliasDatabasePath, LockKind::kShared)) {
      return std::move(*lock);
    }
    errors << "quorax-aliases: waiting while an alias is being created\n" << std::flush;
    return AliasFileLock(aliasDatabasePath, LockKind::kShared);
  });
}

}  // namespace

int RunAliasTool(const std::vector<std::string>& arguments, std::ostream& out,
                 std::ostream& errors) {
  if (const std::optional<int> exitCode = RunDatabaseTool(arguments, out, errors)) return *exitCode;
  const auto command = ParseCommand(arguments);
  if (!command) {
    errors << kUsage;
    return kToolFailed;
  }
  try {
    const ToolConfiguration configuration = ReadToolConfiguration(arguments[0]);
    const AliasFileLock lock = LockAliasFiles(configuration.settings.AliasDatabasePath, errors);
    const int exitCode = command->first->run(configuration, command->second, {out, errors});
    out.flush();
    return exitCode;
  } catch (const FileFailure& failure) {
    errors << "quorax-aliases: " << failure.path << ": " << failure.reason << '\n';
    return kToolFailed;
  }
}

}  // namespace quorax
