// The database store against the alias files on the same 1,000,000 aliases, through the quorax
// program: the caller types an alias that only the last alias holds, and the time from his
// Enter to the notice that it is in use on the database is held against the same on the text
// store, their runs interleaved; best of several each. Then a new alias on the database: the
// time from the caller's confirmation to Postfix's postmap answering it through the example
// pgsql: map, held against postmap answering an old alias. The database is a throwaway server
// of the benchmark's own (scripts/pgsql-server.sh).

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "alias/pgsql_connection.h"
#include "alias/pgsql_schema.h"
#include "bench/quorax_call.h"
#include "tests/harness/throwaway_server.h"

namespace {

constexpr int kAliases = 1'000'000;
constexpr int kRounds = 3;
constexpr int kSearchesPerCall = 2;
constexpr double kGoalRatio = 1.0;
constexpr double kGoalMapMs = 100;
constexpr const char* kTypedAlias = "ZZLAST";

double Seconds(bench::SteadyClock::duration took) {
  return std::chrono::duration<double>(took).count();
}

// The aliases of a busy system, the one searched for last, in the alias database and as the
// database's rows, alike.
void WriteAliases(quorax::PgsqlConnection& database) {
  std::ofstream file("aliases.db", std::ios::binary);
  for (int i = 0; i < kAliases - 1; ++i) {
    file << "al" << i << " first" << (i % 977) << ".last" << (i % 131) << "\r\n";
  }
  file << "zzlast some.caller\r\n";
  database.RunScript(
      "INSERT INTO quorax_aliases (alias, local_part, kind) SELECT 'al' || i, 'first' || (i % "
      "977) || '.last' || (i % 131), 'incoming' FROM generate_series(0, " +
      std::to_string(kAliases - 2) +
      ") AS i ORDER BY i;"
      "INSERT INTO quorax_aliases (alias, local_part, kind) VALUES ('zzlast', 'some.caller', "
      "'incoming');"
      "ANALYZE quorax_aliases");
}

void WriteConfiguration(const std::string& store) {
  std::ofstream("quorax.cfg", std::ios::binary)
      << "DOOR.SYS\r\nBench BBS\r\nSys\r\nOp\r\n"
      << store << "\r\nusers.lst\r\nforbidden.lst\r\n@bbs.example.org\r\n\r\n";
}

// The best of a call's searches on the store of line 5; negative on failure.
double BestSearchSeconds(const std::string& store) {
  WriteConfiguration(store);
  bench::QuoraxOnDriverLine door;
  if (!door.Started() || !bench::ReachAliasPrompt(door.Caller())) return -1;
  double best = 1e9;
  for (int search = 0; search < kSearchesPerCall; ++search) {
    if (search > 0 && !door.Caller().ReceiveUntil(bench::kAliasPrompt)) return -1;
    const double seconds = bench::InUseNoticeSeconds(door.Caller(), kTypedAlias);
    if (seconds < 0) return -1;
    best = std::min(best, seconds);
  }
  return best;
}

// The example virtual map on the benchmark's server, and Postfix's configuration folder.
bool WriteVirtualMap(const quorax::testing::ThrowawayServer& server) {
  std::ifstream example(QUORAX_DOC_DIR "/postfix/quorax-virtual.cf");
  std::stringstream text;
  text << example.rdbuf();
  std::string map = text.str();
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"unix:/run/postgresql", "unix:" + server.Folder()},
        {"dbname = quorax", "dbname = postgres"},
        {"user = postfix", "user = quorax"}}) {
    const std::size_t at = map.find(from);
    if (at == std::string::npos) return false;
    map.replace(at, from.size(), to);
  }
  std::ofstream("virtual.cf") << map;
  std::filesystem::create_directory("postfix");
  std::ofstream("postfix/main.cf");
  return true;
}

// What postmap answers for the key through the map; empty for nothing.
std::string Lookup(const std::string& key) {
  const std::string command =
      "MAIL_CONFIG=$PWD/postfix postmap -q '" + key + "' pgsql:$PWD/virtual.cf 2>/dev/null";
  std::FILE* answer = ::popen(command.c_str(), "r");
  if (answer == nullptr) return "";
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, answer) != nullptr) text += buffer;
  ::pclose(answer);
  return text;
}

double LookupMs(const std::string& key, bool& answered) {
  const auto start = bench::SteadyClock::now();
  answered = !Lookup(key).empty();
  return Seconds(bench::SteadyClock::now() - start) * 1000;
}

// From the caller's confirmation of a new alias to postmap answering it, and postmap answering
// an old one right after; negative on failure.
std::pair<double, double> NewAliasMapMs(const quorax::testing::ThrowawayServer& server) {
  WriteConfiguration(server.Uri());
  bench::QuoraxOnDriverLine door;
  if (!door.Started() || !bench::ReachAliasPrompt(door.Caller()) ||
      !door.Caller().Type("Fresh1\r") ||
      !door.Caller().ReceiveUntil("Your new internet email address is now")) {
    return {-1, -1};
  }
  const auto confirmed = bench::SteadyClock::now();
  bool answered = false;
  while (!answered && Seconds(bench::SteadyClock::now() - confirmed) < 5) {
    LookupMs("Fresh1@bbs.example.org", answered);
  }
  const double newMs = Seconds(bench::SteadyClock::now() - confirmed) * 1000;
  if (!answered) return {-1, -1};
  const double oldMs = LookupMs("zzlast@bbs.example.org", answered);
  return {newMs, answered ? oldMs : -1};
}

}  // namespace

int main() {
  bench::QuoraxNode node(1);
  quorax::testing::ThrowawayServer server(QUORAX_PGSQL_SERVER_SCRIPT,
                                          (node.Path() / "server.folder").string());
  if (!node.Made() || !server.Started()) {
    std::fprintf(
        stderr, "pgsql_alias_prompt_vs_files: no %s\n",
        node.Made() ? "PostgreSQL server (see scripts/pgsql-server.sh)" : "node directory");
    return 1;
  }
  {
    quorax::PgsqlConnection database(server.Uri());
    quorax::InitialiseSchema(database);
    WriteAliases(database);
  }
  double files = 1e9;
  double ours = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const double filesSeconds = BestSearchSeconds("aliases.db");
    const double databaseSeconds = BestSearchSeconds(server.Uri());
    if (filesSeconds < 0 || databaseSeconds < 0) {
      std::fprintf(stderr, "pgsql_alias_prompt_vs_files: the %s search failed\n",
                   filesSeconds < 0 ? "files'" : "database's");
      return 1;
    }
    files = std::min(files, filesSeconds);
    ours = std::min(ours, databaseSeconds);
  }
  std::printf(
      "pgsql_alias_prompt_ratio_vs_files: %.3f (goal <= %.1f; Enter to the next screen on the "
      "database %.4f s, on the alias files %.4f s, %d aliases)\n",
      ours / files, kGoalRatio, ours, files, kAliases);
  ::setenv("PATH", (std::string(::getenv("PATH") ? ::getenv("PATH") : "") + ":/usr/sbin").c_str(),
           1);
  if (std::system(
          "command -v postmap >/dev/null && grep -qs '^pgsql' /etc/postfix/dynamicmaps.cf") != 0 ||
      !WriteVirtualMap(server)) {
    std::fprintf(stderr, "pgsql_map_new_alias_ms: no postmap with pgsql: maps (postfix-pgsql)\n");
    return 1;
  }
  const auto [newMs, oldMs] = NewAliasMapMs(server);
  if (newMs < 0 || oldMs < 0) {
    std::fprintf(stderr, "pgsql_map_new_alias_ms: the new alias was not answered\n");
    return 1;
  }
  std::printf(
      "pgsql_map_new_alias_ms: %.1f (goal <= %.0f; from the caller's confirmation to postmap -q "
      "answering through the pgsql: map; postmap answering an old alias %.1f ms)\n",
      newMs, kGoalMapMs, oldMs);
  return 0;
}
