#include <string>

#include "tools/aliases/check_command.h"
#include "tools/aliases/install_check.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

class ProblemPrinter : public AuditListener {
 public:
  explicit ProblemPrinter(std::ostream& out) : out_(out) {}

  void Problem(const std::string& path, std::size_t number, std::string_view text) override {
    out_ << path << ':' << number << ": " << text << '\n';
  }

 private:
  std::ostream& out_;
};

// "1 thing" or "3 things".
std::string Counted(std::size_t count, std::string_view thing) {
  return std::to_string(count) + ' ' + std::string(thing) + (count == 1 ? "" : "s");
}

std::string Summary(const AuditTally& tally, std::size_t problemCount) {
  const std::string problems = problemCount == 0 ? "no problems" : Counted(problemCount, "problem");
  return problems + " in " + Counted(tally.aliasDatabase.lines, "alias-database line") + ", " +
         Counted(tally.userList.lines, "user-list line") + " and " +
         Counted(tally.forbiddenList.lines, "forbidden-list line");
}

}  // namespace

int RunCheck(const ToolConfiguration& configuration, std::ostream& out) {
  const std::size_t installProblems = CheckInstallation(configuration, out);
  ProblemPrinter printer(out);
  const AuditTally tally = AuditAliasFiles(configuration, printer);
  const std::size_t problems = installProblems + tally.problems;
  out << Summary(tally, problems) << '\n';
  return problems == 0 ? kToolDone : kToolFoundNo;
}

}  // namespace quorax
