#include "tools/aliases/postfix_handoff.h"

#include <cerrno>

#include "platform/process/failure.h"
#include "platform/process/program_run.h"
#include "terminal/printable.h"
#include "terminal/text.h"
#include "tools/aliases/postmap_safety.h"
#include "tools/aliases/private_postmap.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

std::string Entries(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

constexpr DatabaseType kDatabaseTypes[] = {
    {"hash", ".db"},
    {"btree", ".db"},
    {"lmdb", ".lmdb"},
    {"cdb", ".cdb"},
};

std::optional<DatabaseType> KnownType(std::string_view name) {
  for (const DatabaseType& type : kDatabaseTypes) {
    if (type.name == name) return type;
  }
  return std::nullopt;
}

// Postfix's default_database_type; nothing, said on `errors`, when postconf cannot say.
std::optional<std::string> DefaultDatabaseType(std::ostream& errors) {
  errors.flush();
  const ProgramOutput postconf = RunProgramForOutput({"postconf", "-h", "default_database_type"});
  if (postconf.end.startError == ENOENT) {
    errors << "quorax-aliases: --postmap: no postconf on PATH; install Postfix (Debian: apt-get "
              "install postfix) or leave --postmap out; the tables are written\n";
    return std::nullopt;
  }
  if (postconf.end.startError != 0 || postconf.end.exitStatus != 0) {
    errors << "quorax-aliases: --postmap: postconf -h default_database_type failed (exit status "
           << postconf.end.exitStatus << "); choose the type with --type; the tables are written\n";
    return std::nullopt;
  }
  std::string type = postconf.output;
  while (!type.empty() && (type.back() == '\n' || type.back() == '\r')) type.pop_back();
  return Trim(type);
}

// Says why postmap is not run; the tool's exit code.
int RefusePostmap(const std::string& path, const std::string& problem, std::ostream& errors) {
  errors << "quorax-aliases: --postmap: " << Printable(path) << " is " << problem
         << "; postmap could be made to write another file there, so it is not run (the "
            "tables are written)\n";
  return kToolFailed;
}

// postmap on one table: beside it, or built privately in a folder other users can write.
PostmapEnd Postmap(const std::string& directory, bool shared, const std::string& table,
                   const DatabaseType& type) {
  if (shared) return PostmapInPrivateFolder(directory, table, type.name, type.suffix);
  return {RunProgram({"postmap", std::string(type.name) + ":" + table}), {}};
}

std::string LeftOutOf(const FileTally& tally) {
  return std::to_string(tally.faultyLines) + " of " + std::to_string(tally.lines);
}

}  // namespace

void PrintExportSummary(const std::vector<ExportedTable>& tables, const AuditTally& tally,
                        std::ostream& out) {
  for (const ExportedTable& table : tables) {
    out << Printable(table.path) << ": " << Entries(table.entries) << '\n';
  }
  out << "left out: " << LeftOutOf(tally.aliasDatabase) << " alias-database lines, "
      << LeftOutOf(tally.userList) << " user-list lines\n";
}

std::optional<DatabaseType> ChosenDatabaseType(const std::string& asked, std::ostream& errors) {
  const std::optional<std::string> name = !asked.empty() ? asked : DefaultDatabaseType(errors);
  if (!name) return std::nullopt;
  if (const std::optional<DatabaseType> type = KnownType(*name)) return type;
  errors << "quorax-aliases: --postmap: database type \"" << PrintableInQuotes(*name)
         << "\" is none of hash, btree, lmdb and cdb\n";
  return std::nullopt;
}

int LoadWithPostmap(const std::string& directory, const std::vector<ExportedTable>& tables,
                    const DatabaseType& type, std::ostream& errors) {
  std::vector<std::string> paths;
  for (const ExportedTable& table : tables) paths.push_back(table.path);
  if (const std::optional<std::string> problem = TableFolderProblem(directory, paths)) {
    return RefusePostmap(directory, *problem, errors);
  }
  for (const ExportedTable& table : tables) {
    const std::string database = table.path + std::string(type.suffix);
    if (const std::optional<std::string> problem = DatabaseFileProblem(database)) {
      return RefusePostmap(database, *problem, errors);
    }
  }
  // In a sticky folder others can write, one of them could still put a link where a
  // database goes between these checks and postmap: the databases are built privately.
  const bool shared = OthersCanWrite(directory);
  for (const ExportedTable& table : tables) {
    errors.flush();
    const PostmapEnd run = Postmap(directory, shared, table.path, type);
    if (!run.problem.empty()) {
      errors << "quorax-aliases: --postmap: " << Printable(run.problem) << '\n';
      return kToolFailed;
    }
    const ProgramEnd& end = run.postmap;
    if (end.startError == ENOENT) {
      errors << "quorax-aliases: --postmap: no postmap on PATH; install Postfix (Debian: apt-get "
                "install postfix) or leave --postmap out; the tables are written\n";
      return kToolFailed;
    }
    if (end.startError != 0) {
      errors << "quorax-aliases: --postmap: postmap cannot be started: "
             << SystemErrorText(end.startError) << '\n';
      return kToolFailed;
    }
    if (end.exitStatus != 0) {
      errors << "quorax-aliases: postmap " << Printable(table.path) << " failed (exit status "
             << end.exitStatus << ")\n";
      return kToolFailed;
    }
  }
  return kToolDone;
}

}  // namespace quorax
