// The tool's commands on a database store (see database_tool.h).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alias/alias_files.h"
#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "platform/process/failure.h"
#include "platform/process/user_name.h"
#include "terminal/printable.h"
#include "tools/aliases/database_tool.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/pgsql_changes.h"
#include "tools/aliases/pgsql_check.h"
#include "tools/aliases/pgsql_import.h"
#include "tools/aliases/pgsql_rows.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

using CommandWords = std::vector<std::string>;

// The words after the command's name.
struct DatabaseCommand {
  std::string_view name;
  std::size_t fewestWords;
  std::size_t mostWords;
  int (*run)(const ToolConfiguration&, const CommandWords&, ToolOutput);
};

int Init(const ToolConfiguration& configuration, const CommandWords&, ToolOutput output) {
  PgsqlConnection connection(configuration.settings.AliasDatabasePath);
  const SchemaChange change = InitialiseSchema(connection);
  const std::string version = "schema version " + std::to_string(change.after);
  output.out << connection.Name() << ": "
             << (change.before == 0 ? version + " created"
                 : change.before == change.after
                     ? version + " is current"
                     : "schema upgraded from version " + std::to_string(change.before) + " to " +
                           std::to_string(change.after))
             << '\n';
  return kToolDone;
}

PgsqlConnection ConnectToSchema(const ToolConfiguration& configuration) {
  PgsqlConnection connection(configuration.settings.AliasDatabasePath);
  RequireSchema(connection);
  return connection;
}

bool IsForbidden(const ServiceSettings& settings, std::string_view alias) {
  return NamingFile(settings.ForbiddenListPath,
                    [&] { return IsForbiddenAlias(settings.ForbiddenListPath, alias); });
}

int Find(const ToolConfiguration& configuration, const CommandWords& words, ToolOutput output) {
  PgsqlConnection connection = ConnectToSchema(configuration);
  const PgsqlResult found = connection.Run(
      "SELECT alias, local_part, kind FROM quorax_aliases"
      " WHERE lower(alias COLLATE \"C\") = lower($1 COLLATE \"C\")",
      {words[0]});
  if (found.Rows() == 0) {
    output.out << Printable(words[0]) << ": not in use"
               << (IsForbidden(configuration.settings, words[0]) ? ", forbidden" : "") << '\n';
    return kToolFoundNo;
  }
  output.out << Printable(found.Text(0, 0)) << ": " << found.Text(0, 2) << " alias of "
             << Printable(found.Text(0, 1)) << '\n';
  return kToolDone;
}

// One caller's aliases as list prints them, gathered from the rows of the caller, which come
// one after the other.
class CallerLine {
 public:
  void Add(std::string_view alias, bool outgoing) {
    if (outgoing) {
      outgoing_ = Printable(alias);
    } else {
      incoming_ += (incoming_.empty() ? "" : ", ") + Printable(alias);
    }
  }
  std::string Text(std::string_view localPart) const {
    return Printable(localPart) + ": outgoing " + (outgoing_.empty() ? "none" : outgoing_) +
           "; incoming " + (incoming_.empty() ? "none" : incoming_);
  }

 private:
  std::string outgoing_;
  std::string incoming_;
};

// Every caller (or one) in the order of the caller's first alias, the aliases in their order.
const std::string kCallersInOrder =
    "SELECT local_part, alias, kind = 'outgoing' FROM (SELECT local_part, alias, kind, id,"
    " min(id) OVER (PARTITION BY local_part) AS first FROM quorax_aliases%s) AS rows"
    " ORDER BY first, id";

std::string CallersStatement(bool oneCaller) {
  std::string statement = kCallersInOrder;
  statement.replace(statement.find("%s"), 2, oneCaller ? " WHERE local_part = $1" : "");
  return statement;
}

int List(const ToolConfiguration& configuration, const CommandWords& words, ToolOutput output) {
  PgsqlConnection connection = ConnectToSchema(configuration);
  std::optional<std::string> localPart;
  CallerLine caller;
  connection.ForEachRow(CallersStatement(!words.empty()), words, [&](const PgsqlResult& row) {
    if (localPart && *localPart != row.Text(0, 0)) {
      output.out << caller.Text(*localPart) << '\n';
      caller = {};
    }
    localPart = std::string(row.Text(0, 0));
    caller.Add(row.Text(0, 1), row.Text(0, 2) == "t");
  });
  if (localPart) output.out << caller.Text(*localPart) << '\n';
  if (!words.empty() && !localPart) {
    output.out << Printable(words[0]) << ": no aliases\n";
    return kToolFoundNo;
  }
  return kToolDone;
}

int Export(const ToolConfiguration& configuration, const CommandWords& words, ToolOutput output) {
  const std::optional<ExportOptions> options =
      ParseExportOptions(CommandWords(words.begin() + 2, words.end()));
  if (words[0] != "postfix" || !options) return -1;
  PgsqlConnection connection = ConnectToSchema(configuration);
  const ForbiddenWords forbidden = ReadForbiddenWords(configuration.settings.ForbiddenListPath);
  return RunPostfixExportOf(configuration, words[1], *options, output, [&](AuditListener& tables) {
    return AuditAliasRows(connection, forbidden, tables);
  });
}

int Check(const ToolConfiguration& configuration, const CommandWords&, ToolOutput output) {
  return RunDatabaseCheck(configuration, output.out);
}

int Import(const ToolConfiguration& configuration, const CommandWords& words, ToolOutput output) {
  return RunDatabaseImport(configuration, words[0], words[1], output);
}

const std::array<DatabaseCommand, 6> kCommands{{
    {"init", 0, 0, Init},
    {"check", 0, 0, Check},
    {"find", 1, 1, Find},
    {"list", 0, 1, List},
    {"export", 2, 5, Export},
    {"import", 2, 2, Import},
}};

constexpr std::string_view kUsage =
    "usage on a database store (line 5 a postgresql:// URI):\n"
    "       quorax-aliases CONFIG init\n"
    "       quorax-aliases CONFIG check\n"
    "       quorax-aliases CONFIG find ALIAS\n"
    "       quorax-aliases CONFIG list [LOCAL-PART]\n"
    "       quorax-aliases CONFIG export postfix DIR [--postmap] [--type TYPE]\n"
    "       quorax-aliases CONFIG import ALIAS-DATABASE USER-LIST\n"
    "       quorax-aliases CONFIG remove ALIAS [--dry-run]\n"
    "       quorax-aliases CONFIG rename ALIAS NEW [--dry-run]\n"
    "       quorax-aliases CONFIG forbid WORD [--dry-run]\n";

int Usage(ToolOutput output) {
  output.errors << kUsage;
  return kToolFailed;
}

// Runs one command; a connection, statement or file that fails is named on `errors`.
template <typename Command>
int Told(std::ostream& errors, Command&& command) {
  try {
    return command();
  } catch (const Failure& failure) {
    errors << "quorax-aliases: " << failure.path << ": " << failure.reason << '\n';
  } catch (const FileFailure& failure) {
    errors << "quorax-aliases: " << failure.path << ": " << failure.reason << '\n';
  }
  return kToolFailed;
}

}  // namespace

int RunDatabaseCommand(const ToolConfiguration& configuration, const CommandWords& words,
                       ToolOutput output, SystemLog& log) {
  if (const std::optional<ChangeRequest> change = ParseChangeRequest(words)) {
    ChangeContext context{output.out, output.errors, log, RealUserName(), {}};
    return Told(output.errors, [&] { return RunDatabaseChange(configuration, *change, context); });
  }
  const CommandWords rest(words.begin() + 1, words.end());
  for (const DatabaseCommand& command : kCommands) {
    if (words[0] != command.name) continue;
    if (rest.size() < command.fewestWords || rest.size() > command.mostWords) return Usage(output);
    return Told(output.errors, [&] {
      const int exitCode = command.run(configuration, rest, output);
      return exitCode < 0 ? Usage(output) : exitCode;
    });
  }
  return Usage(output);
}

}  // namespace quorax
