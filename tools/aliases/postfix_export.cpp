#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/file_replacement.h"
#include "tools/aliases/alias_records.h"
#include "tools/aliases/file_failure.h"
#include "tools/aliases/postfix_export.h"
#include "tools/aliases/postfix_handoff.h"
#include "tools/aliases/printable.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

namespace {

// One table's new content; failures throw a FileFailure naming the table. A symbolic link at
// the table's path is replaced by the table, as rename(2) replaces it, and the file it names is
// never opened: the export often runs as root, into a folder others may write, where a link
// could name any file of the system. Replacing rather than refusing keeps the export going
// (a cron job's run would otherwise fail until someone removed the link) and puts the table
// where main.cf names it; a sysop who wants the tables elsewhere gives that folder as DIR.
class PostfixTable {
 public:
  explicit PostfixTable(std::string path)
      : path_(std::move(path)),
        replacement_(
            NamingFile(path_, [&] { return FileReplacement(path_, LinkAtPath::kReplaced); })) {}

  void Write(std::string_view bytes) {
    NamingFile(path_, [&] { replacement_.Write(bytes); });
  }
  const std::string& Path() const { return path_; }
  std::size_t Entries() const { return entries_; }
  void CountEntry() { ++entries_; }
  void Commit() {
    NamingFile(path_, [&] { replacement_.Commit(); });
  }

 private:
  std::string path_;
  FileReplacement replacement_;
  std::size_t entries_ = 0;
};

// The two lookup tables, one "key value" line per entry (Postfix's virtual(5) and
// canonical(5)): virtual sends mail for each alias to its caller's address, sender_canonical
// gives each caller's mail the outgoing alias as its sender.
class PostfixTables : public AuditListener {
 public:
  PostfixTables(const std::string& directory, std::string_view suffix)
      : suffix_(suffix),
        virtual_((std::filesystem::path(directory) / "virtual").string()),
        senderCanonical_((std::filesystem::path(directory) / "sender_canonical").string()) {}

  void Alias(std::string_view alias, std::string_view localPart) override {
    WriteEntry(virtual_, alias, localPart);
  }

  void OutgoingAlias(std::string_view localPart, std::string_view alias) override {
    WriteEntry(senderCanonical_, localPart, alias);
  }

  void Commit() {
    virtual_.Commit();
    senderCanonical_.Commit();
  }

  std::vector<ExportedTable> Written() const {
    return {{virtual_.Path(), virtual_.Entries()},
            {senderCanonical_.Path(), senderCanonical_.Entries()}};
  }

 private:
  void WriteEntry(PostfixTable& table, std::string_view key, std::string_view value) {
    for (const std::string_view part : {key, suffix_, std::string_view(" "), value, suffix_}) {
      table.Write(part);
    }
    table.Write("\n");
    table.CountEntry();
  }

  std::string_view suffix_;
  PostfixTable virtual_;
  PostfixTable senderCanonical_;
};

std::string LeftOut(const FileTally& tally, std::string_view file) {
  return std::to_string(tally.faultyLines) + " of " + std::to_string(tally.lines) + ' ' +
         std::string(file) + " lines";
}

}  // namespace

std::optional<ExportOptions> ParseExportOptions(const std::vector<std::string>& words) {
  ExportOptions options;
  bool typed = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--postmap" && !options.postmap) {
      options.postmap = true;
    } else if (words[i] == "--type" && !typed && i + 1 < words.size() && !words[i + 1].empty()) {
      options.type = words[++i];
      typed = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

int RunPostfixExport(const ToolConfiguration& configuration, const std::string& directory,
                     const ExportOptions& options, ToolOutput output) {
  return RunPostfixExportOf(configuration, directory, options, output, [&](AuditListener& tables) {
    return AuditAliasFiles(configuration, tables);
  });
}

int RunPostfixExportOf(const ToolConfiguration& configuration, const std::string& directory,
                       const ExportOptions& options, ToolOutput output,
                       const ExportSource& source) {
  std::ostream& errors = output.errors;
  const std::string& suffix = configuration.settings.AddressSuffix;
  if (!IsUsableAddressSuffix(suffix)) {
    errors << "quorax-aliases: " << configuration.path << ':' << kAddressSuffixLine
           << ": address suffix " << Quoted(suffix)
           << " is not \"@\" and a domain; nothing exported\n";
    return kToolFailed;
  }
  PostfixTables tables(directory, suffix);
  const AuditTally tally = source(tables);
  tables.Commit();
  if (tally.aliasDatabase.faultyLines + tally.userList.faultyLines > 0) {
    errors << "quorax-aliases: left out " << LeftOut(tally.aliasDatabase, "alias-database")
           << " and " << LeftOut(tally.userList, "user-list") << "; check names them\n";
  }
  const std::vector<ExportedTable> written = tables.Written();
  PrintExportSummary(written, tally, output.out);
  if (!options.postmap) return kToolDone;
  const std::optional<DatabaseType> type = ChosenDatabaseType(options.type, errors);
  return type ? LoadWithPostmap(directory, written, *type, errors) : kToolFailed;
}

}  // namespace quorax
