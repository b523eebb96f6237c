// Feeds an arbitrary journal beside small alias files to the recovery every creation runs
// first. No crash; a journal refused leaves every file as it was; one applied leaves the alias
// files their old bytes followed by whole lines of printable ASCII, and no journal.
//
// The input: the journal's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "alias/alias_creation.h"
#include "alias/alias_files.h"
#include "fuzz/fuzz_directory.h"
#include "platform/process/failure.h"

namespace {

const quorax::ServiceSettings kSettings{"aliases.db", "users.lst", "forbidden.lst",
                                        "@bbs.example.org"};
constexpr std::string_view kAliases = "AB a.b\r\nCD c.d\n";
constexpr std::string_view kUsers = "a.b AB\r\n";

// True when `now` is `before` followed by lines of printable ASCII, each ended by CR LF (the
// first perhaps by the CR LF that ends a last line left without one).
bool GrewByPrintableLines(std::string_view before, std::string_view now) {
  if (!now.starts_with(before)) return false;
  std::string_view added = now.substr(before.size());
  if (added.empty()) return true;
  if (!added.ends_with("\r\n")) return false;
  for (std::size_t i = 0; i < added.size(); ++i) {
    const char c = added[i];
    const bool lineEnd = (c == '\r' && i + 1 < added.size() && added[i + 1] == '\n') ||
                         (c == '\n' && i > 0 && added[i - 1] == '\r');
    if (!lineEnd && (c < ' ' || c > '~')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const quorax::fuzz::FuzzDirectory directory;
  directory.files.Write("aliases.db", std::string(kAliases));
  directory.files.Write("users.lst", std::string(kUsers));
  directory.files.Write("forbidden.lst", "root\r\n");
  const std::string journal(reinterpret_cast<const char*>(data), size);
  directory.files.Write("aliases.db.journal", journal);
  bool refused = false;
  try {
    quorax::AliasFileLock lock(kSettings.AliasDatabasePath);
    quorax::CompletePendingJournal(kSettings, lock);
  } catch (const quorax::Failure&) {
    refused = true;
  }
  const std::string aliases = directory.files.Read("aliases.db");
  const std::string users = directory.files.Read("users.lst");
  if (refused) {
    if (aliases != kAliases || users != kUsers ||
        directory.files.Read("aliases.db.journal") != journal) {
      std::abort();
    }
    return 0;
  }
  if (directory.files.Exists("aliases.db.journal")) std::abort();
  if (!GrewByPrintableLines(kAliases, aliases) || !GrewByPrintableLines(kUsers, users)) {
    std::abort();
  }
  return 0;
}
