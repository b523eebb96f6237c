#include "tools/aliases/pgsql_check.h"

#include <string>

#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "alias/store_uri.h"
#include "platform/process/failure.h"
#include "tools/aliases/alias_records.h"
#include "tools/aliases/pgsql_rows.h"
#include "tools/aliases/printable.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

// The configuration line that holds the alias database, here the URI.
constexpr std::size_t kStoreLine = 5;

class RowProblemPrinter : public AuditListener {
 public:
  explicit RowProblemPrinter(std::ostream& out) : out_(out) {}

  void Problem(const std::string& store, std::size_t row, std::string_view text) override {
    out_ << store << " row " << row << ": " << text << '\n';
  }

 private:
  std::ostream& out_;
};

std::string Counted(std::size_t count, std::string_view thing) {
  return std::to_string(count) + ' ' + std::string(thing) + (count == 1 ? "" : "s");
}

// A password written into the configuration is readable by everyone who can read the file;
// libpq takes it from a password file or the server trusts the door's user (peer).
std::size_t CheckPassword(const ToolConfiguration& configuration, std::ostream& out) {
  const std::string& uri = configuration.settings.AliasDatabasePath;
  if (UriWithoutPassword(uri) == uri) return 0;
  out << configuration.path << ':' << kStoreLine
      << ": the URI holds a password; keep it in a password file (PGPASSFILE) or use peer "
         "authentication\n";
  return 1;
}

// The suffix every address of the rows is made with, as the files' check has it.
std::size_t CheckSuffix(const ToolConfiguration& configuration, std::ostream& out) {
  const std::string& suffix = configuration.settings.AddressSuffix;
  if (IsUsableAddressSuffix(suffix)) return 0;
  out << configuration.path << ':' << kAddressSuffixLine << ": address suffix " << Quoted(suffix)
      << " is not \"@\" and a domain\n";
  return 1;
}

}  // namespace

int RunDatabaseCheck(const ToolConfiguration& configuration, std::ostream& out) {
  std::size_t problems = CheckPassword(configuration, out) + CheckSuffix(configuration, out);
  PgsqlConnection connection(configuration.settings.AliasDatabasePath);
  const int version = SchemaVersion(connection);
  out << connection.Name() << ": connected, PostgreSQL " << connection.ServerVersion()
      << ", schema version " << version << '\n';
  try {
    RequireSchema(connection);
  } catch (const Failure& failure) {
    out << connection.Name() << ": " << failure.reason << '\n';
    return kToolFoundNo;
  }
  const ForbiddenWords forbidden = ReadForbiddenWords(configuration.settings.ForbiddenListPath);
  RowProblemPrinter printer(out);
  const AuditTally tally = AuditAliasRows(connection, forbidden, printer);
  problems += tally.problems;
  out << (problems == 0 ? "no problems" : Counted(problems, "problem")) << " in "
      << tally.aliasDatabase.lines << (tally.aliasDatabase.lines == 1 ? " alias" : " aliases")
      << " (" << tally.userList.lines << " outgoing) and "
      << Counted(tally.forbiddenList.lines, "forbidden-list line") << '\n';
  return problems == 0 ? kToolDone : kToolFoundNo;
}

}  // namespace quorax
