#include "tools/aliases/alias_tool.h"

#include <array>
#include <optional>
#include <string_view>

#include "alias/alias_files.h"
#include "alias/program_information.h"
#include "platform/process/user_name.h"
#include "tools/aliases/change_commands.h"
#include "tools/aliases/check_command.h"
#include "tools/aliases/database_tool.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/find_command.h"
#include "tools/aliases/install_check.h"
#include "tools/aliases/list_command.h"
#include "tools/aliases/postfix_export.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

constexpr std::string_view kUsage =
    "usage: quorax-aliases CONFIG check\n"
    "       quorax-aliases CONFIG find ALIAS\n"
    "       quorax-aliases CONFIG list [LOCAL-PART]\n"
    "       quorax-aliases CONFIG export postfix DIR [--postmap] [--type TYPE]\n"
    "       quorax-aliases CONFIG remove ALIAS [--dry-run]\n"
    "       quorax-aliases CONFIG rename ALIAS NEW [--dry-run]\n"
    "       quorax-aliases CONFIG forbid WORD [--dry-run]\n"
    "       quorax-aliases CONFIG init\n"
    "       quorax-aliases CONFIG import ALIAS-DATABASE USER-LIST\n"
    "       quorax-aliases --help | --version\n";

// What --help adds to the usage.
constexpr std::string_view kHelp =
    "\n"
    "Reads and keeps the alias files that the door's configuration CONFIG names (lines 5 to 8).\n"
    "check, find, list and export read them under a shared lock; remove, rename and forbid\n"
    "change them under the exclusive lock the doors take, each change recorded in the mail\n"
    "log. Where line 5 is a PostgreSQL URI, init creates or upgrades the database's schema\n"
    "and import moves a set of alias files into an empty database. Exit 0 when done, 1 for\n"
    "problems found, nothing found or a change refused, 2 when a file cannot be read or\n"
    "written. More in quorax-aliases(1).\n";

// The words after CONFIG.
using CommandWords = std::vector<std::string>;

// One command: its name, how many words may follow it, a word the first of them must be
// (empty when any will do), what the words past the fewest must be (options the command
// knows; null when any will do), and what it does with the words after its name.
struct CommandRow {
  std::string_view name;
  std::size_t fewestWords;
  std::size_t mostWords;
  std::string_view firstWord;
  bool (*optionsFit)(const CommandWords& options);
  int (*run)(const ToolConfiguration&, const CommandWords&, ToolOutput);
};

constexpr std::string_view kCheckCommand = "check";

const std::array<CommandRow, 4> kCommands{{
    {kCheckCommand, 0, 0, "", nullptr,
     [](const ToolConfiguration& configuration, const CommandWords&, ToolOutput streams) {
       return RunCheck(configuration, streams.out);
     }},
    {"find", 1, 1, "", nullptr,
     [](const ToolConfiguration& configuration, const CommandWords& words, ToolOutput streams) {
       return RunFind(configuration, words[0], streams.out);
     }},
    {"list", 0, 1, "", nullptr,
     [](const ToolConfiguration& configuration, const CommandWords& words, ToolOutput streams) {
       const std::optional<std::string_view> localPart =
           words.empty() ? std::nullopt : std::optional<std::string_view>(words[0]);
       return RunList(configuration, localPart, streams.out);
     }},
    {"export", 2, 5, "postfix",
     [](const CommandWords& options) { return ParseExportOptions(options).has_value(); },
     [](const ToolConfiguration& configuration, const CommandWords& words, ToolOutput streams) {
       const CommandWords options(words.begin() + 2, words.end());
       return RunPostfixExport(configuration, words[1], *ParseExportOptions(options), streams);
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
    if (row.optionsFit != nullptr &&
        !row.optionsFit(CommandWords(words.begin() + static_cast<std::ptrdiff_t>(row.fewestWords),
                                     words.end()))) {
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

// The alias database's lock; when a node is creating an alias, says so and waits.
AliasFileLock LockAliasFiles(const std::string& aliasDatabasePath, LockKind kind,
                             std::ostream& errors) {
  return NamingFile(aliasDatabasePath, [&] {
    if (std::optional<AliasFileLock> lock = AliasFileLock::TryLock(aliasDatabasePath, kind)) {
      return std::move(*lock);
    }
    errors << "quorax-aliases: waiting while an alias is being created\n" << std::flush;
    return AliasFileLock(aliasDatabasePath, kind);
  });
}

// The alias database's lock, shared, for a reading command. Where it cannot be had (no alias
// database), check still checks the installation first, naming every file that is missing,
// before the failure is told.
AliasFileLock LockForReading(const CommandRow& command, const ToolConfiguration& configuration,
                             std::ostream& out, std::ostream& errors) {
  try {
    return LockAliasFiles(configuration.settings.AliasDatabasePath, LockKind::kShared, errors);
  } catch (const FileFailure&) {
    if (command.name == kCheckCommand) {
      CheckInstallation(configuration, out);
      out.flush();
    }
    throw;
  }
}

// The words after CONFIG, when there are any.
CommandWords WordsAfterConfiguration(const std::vector<std::string>& arguments) {
  return arguments.empty() ? CommandWords() : CommandWords(arguments.begin() + 1, arguments.end());
}

// Runs `steps` with the configuration; a file that cannot be read is named on `errors`.
template <typename Steps>
int WithConfiguration(const std::string& path, std::ostream& errors, Steps&& steps) {
  try {
    return steps(ReadToolConfiguration(path));
  } catch (const FileFailure& failure) {
    errors << "quorax-aliases: " << failure.path << ": " << failure.reason << '\n';
    return kToolFailed;
  }
}

}  // namespace

int RunAliasTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
                 SystemLog& log, const ChangeStepWatch& watch) {
  if (arguments.size() == 1 && arguments[0] == "--help") {
    out << kUsage << kHelp;
    return kToolDone;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << "quorax-aliases " << VersionNumber() << '\n';
    return kToolDone;
  }
  if (const std::optional<int> exitCode = RunDatabaseTool(arguments, out, errors, log))
    return *exitCode;
  if (const std::optional<ChangeRequest> change =
          ParseChangeRequest(WordsAfterConfiguration(arguments))) {
    return WithConfiguration(arguments[0], errors, [&](const ToolConfiguration& configuration) {
      AliasFileLock lock =
          LockAliasFiles(configuration.settings.AliasDatabasePath, LockKind::kExclusive, errors);
      ChangeContext context{out, errors, log, RealUserName(), watch};
      const int exitCode = RunChange(configuration, *change, context, lock);
      out.flush();
      return exitCode;
    });
  }
  const auto command = ParseCommand(arguments);
  if (!command) {
    errors << kUsage;
    return kToolFailed;
  }
  return WithConfiguration(arguments[0], errors, [&](const ToolConfiguration& configuration) {
    const AliasFileLock lock = LockForReading(*command->first, configuration, out, errors);
    const int exitCode = command->first->run(configuration, command->second, {out, errors});
    out.flush();
    return exitCode;
  });
}

}  // namespace quorax
