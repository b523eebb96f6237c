#include "tools/aliases/install_check.h"

#include <string>
#include <vector>

#include "alias/creation_journal.h"
#include "door/configuration.h"
#include "dropfile/drop_file_formats.h"
#include "dropfile/getsys.h"
#include "dropfile/text_file.h"
#include "platform/files/file_access.h"
#include "platform/posix_dos.h"
#include "terminal/text.h"
#include "tools/aliases/printable.h"

namespace quorax {

namespace {

constexpr std::size_t kDropFileLine = 1;

// Counts the problems it prints.
class InstallReport {
 public:
  explicit InstallReport(std::ostream& out) : out_(out) {}

  void Problem(const std::string& where, const std::string& text) {
    out_ << Printable(where) << ": " << text << '\n';
    ++problems_;
  }
  void Note(const std::string& where, const std::string& text) {
    out_ << Printable(where) << ": note: " << text << '\n';
  }
  std::size_t Problems() const { return problems_; }

 private:
  std::ostream& out_;
  std::size_t problems_ = 0;
};

// Line 1: a drop file of a kind the door reads, with the tokens the BBS must set for each node.
void CheckDropFilePath(const ToolConfiguration& configuration, InstallReport& report) {
  const std::vector<std::string> lines = ReadPresentTextLines(configuration.path, kDropFileLine);
  const std::string dropFile = lines.empty() ? std::string() : Trim(lines[0]);
  const std::string where = configuration.path + ":" + std::to_string(kDropFileLine);
  const PosixDos dos(0, nullptr);
  if (DropFileKindOf(ExpandEnvironmentTokens(dropFile, dos)) == DropFileKind::kUnknown) {
    report.Problem(where, "drop file \"" + PrintableInQuotes(dropFile) + "\"" +
                              " is of no kind the door reads (" + std::string(kDropFileNames) +
                              ")");
  }
  for (const EnvironmentToken& token : EnvironmentTokensIn(dropFile)) {
    const std::string value = dos.EnvironmentValue(token.variable);
    const std::string named = std::string(token.token) + " is " + std::string(token.variable);
    report.Note(where, value.empty() ? named + ", not set here: the BBS sets it for each node"
                                     : named + " (" + Quoted(value) + " here)");
  }
}

void CheckFile(const std::string& path, FileUse use, InstallReport& report) {
  for (const std::string& problem : FileAccessProblems(path, use)) report.Problem(path, problem);
}

void CheckLocks(const std::string& aliasDatabase, InstallReport& report) {
  if (const std::string problem = LockSharingProblem(aliasDatabase); !problem.empty()) {
    report.Problem(aliasDatabase, problem + ": two nodes could hand out one alias");
  }
}

// A creation writes its journal beside the alias database; where it cannot, the creation goes
// on without one, unprotected against a node killed between its two appends.
void CheckJournalFolder(const std::string& aliasDatabase, InstallReport& report) {
  const std::string journal = CreationJournalPath(aliasDatabase);
  const std::size_t slash = journal.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : journal.substr(0, slash + 1);
  if (const std::string problem = FolderWriteProblem(folder); !problem.empty()) {
    report.Note(journal, "cannot be made (" + problem +
                             "): creations go on without their journal, and a node killed between "
                             "an outgoing alias's two appends leaves one line without the other");
  }
}

void CheckLogFolder(InstallReport& report) {
  if (const std::string problem = FolderWriteProblem("."); !problem.empty()) {
    report.Problem(CurrentFolderPath(),
                   "the current folder cannot take the door's logs (Quorax.ERR, "
                   "WICKER.ERR): " +
                       problem);
  }
  for (const char* log : {"Quorax.ERR", "WICKER.ERR"}) CheckFile(log, FileUse::kAppend, report);
}

}  // namespace

std::size_t CheckInstallation(const ToolConfiguration& configuration, std::ostream& out) {
  InstallReport report(out);
  const ServiceSettings& settings = configuration.settings;
  CheckDropFilePath(configuration, report);
  CheckFile(settings.AliasDatabasePath, FileUse::kReadAndAppend, report);
  CheckFile(settings.UserListPath, FileUse::kReadAndAppend, report);
  CheckFile(settings.ForbiddenListPath, FileUse::kRead, report);
  CheckLocks(settings.AliasDatabasePath, report);
  CheckJournalFolder(settings.AliasDatabasePath, report);
  CheckLogFolder(report);
  return report.Problems();
}

}  // namespace quorax
