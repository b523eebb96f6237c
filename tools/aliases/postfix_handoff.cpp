#include "tools/aliases/postfix_handoff.h"

#include <cerrno>

#include "platform/process/failure.h"
#include "platform/process/program_run.h"
#include "terminal/printable.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

std::string Entries(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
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

int LoadWithPostmap(const std::vector<ExportedTable>& tables, std::ostream& errors) {
  for (const ExportedTable& table : tables) {
    errors.flush();
    const ProgramEnd end = RunProgram({"postmap", table.path});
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
