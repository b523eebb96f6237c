// Searching alias databases of 1,000,000 and 10,000,000 lines through the quorax program,
// against `cat` reading the same file and `LC_ALL=C grep -ciF` counting its matching lines
// (into a file: with its output on /dev/null grep would stop at the first match). The caller
// types an alias that only the database's last line holds, and the time from his Enter to the
// notice that it is in use is taken in every round beside one cat and one grep, warm cache.
// A door holds its notice four seconds, so the rounds go to several doors in turn.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/big_files.h"
#include "bench/figures.h"
#include "bench/quorax_call.h"
#include "bench/timed_program.h"

namespace {

constexpr int kDoors = 10;
constexpr int kRounds = 20;
constexpr const char* kLastAlias = "zzlast";
constexpr const char* kTypedAlias = "ZZLAST";

double Seconds(bench::SteadyClock::duration took) {
  return std::chrono::duration<double>(took).count();
}

// A program's time with its output in `output`; negative on failure.
double ProgramSeconds(const std::vector<std::string>& command, const char* output) {
  const bench::ProgramRun run = bench::RunProgram(command, output);
  return run.exitCode == 0 ? run.seconds : -1;
}

// At the alias prompt (asked again after the notice of an earlier search), from the caller's
// Enter to the in-use notice; negative on failure.
double DoorSearchSeconds(bench::CallerEnd& caller, bool searchedBefore) {
  const std::string typed = kTypedAlias;
  if ((searchedBefore && !caller.ReceiveUntil(bench::kAliasPrompt)) || !caller.Type(typed) ||
      !caller.ReceiveUntil(typed.substr(typed.size() - 1) + "\x1b[0m")) {
    return -1;
  }
  const auto entered = bench::SteadyClock::now();
  if (!caller.Type("\r") || !caller.ReceiveUntil(" is already in use.")) return -1;
  return Seconds(bench::SteadyClock::now() - entered);
}

struct SearchTimes {
  std::vector<double> door;
  std::vector<double> cat;
  std::vector<double> grep;
};

// Doors at the alias prompt, each searching the node's aliases.db afresh every time.
class PromptingDoors {
 public:
  bool Start() {
    for (int i = 0; i < kDoors; ++i)
      doors_.push_back(std::make_unique<bench::QuoraxOnDriverLine>());
    // All at once, so that none waits long at its prompt, which gives up after 30 seconds.
    std::vector<std::thread> callers;
    std::atomic<int> prompting = 0;
    for (const auto& door : doors_) {
      if (!door->Started()) return false;
      callers.emplace_back([&, caller = &door->Caller()] {
        if (bench::ReachAliasPrompt(*caller)) ++prompting;
      });
    }
    for (std::thread& caller : callers) caller.join();
    return prompting == kDoors;
  }

  // The next door's search, once its notice of the search before has gone.
  double Search() {
    const std::size_t door = searches_ % doors_.size();
    return DoorSearchSeconds(doors_[door]->Caller(), searches_++ >= doors_.size());
  }

 private:
  std::vector<std::unique_ptr<bench::QuoraxOnDriverLine>> doors_;
  std::size_t searches_ = 0;
};

// The node's aliases.db made the database, the doors' searches, cat and grep taken in turn.
bool MeasureSearch(PromptingDoors& doors, const std::filesystem::path& database, int rounds,
                   SearchTimes& times) {
  std::filesystem::remove("aliases.db");
  std::filesystem::create_hard_link(database, "aliases.db");
  // A first cat warms the cache.
  if (ProgramSeconds({"cat", "aliases.db"}, "/dev/null") < 0) return false;
  for (int round = 0; round < rounds; ++round) {
    const double door = doors.Search();
    const double cat = ProgramSeconds({"cat", "aliases.db"}, "/dev/null");
    const double grep = ProgramSeconds({"grep", "-ciF", kTypedAlias, "aliases.db"}, "grep.count");
    if (door < 0 || cat < 0 || grep < 0) return false;
    times.door.push_back(door);
    times.cat.push_back(cat);
    times.grep.push_back(grep);
  }
  return true;
}

}  // namespace

int main() {
  const bench::BigFiles files;
  bench::QuoraxNode node(1);
  if (!node.Made()) {
    std::fprintf(stderr, "alias_search_vs_grep: no node directory\n");
    return 1;
  }
  PromptingDoors doors;
  if (!doors.Start()) {
    std::fprintf(stderr, "alias_search_vs_grep: the doors did not reach the alias prompt\n");
    return 1;
  }
  for (const int lines : {1'000'000, 10'000'000}) {
    SearchTimes times;
    if (!MeasureSearch(doors, files.SearchedDatabase(lines, kLastAlias), kRounds, times)) {
      std::fprintf(stderr, "alias_search_vs_grep: a search of %d lines failed\n", lines);
      return 1;
    }
    const std::string name = "alias_search_" + std::to_string(lines / 1'000'000) + "m";
    bench::PrintAgainstFloor(name + "_vs_cat", times.door, "cat", times.cat, "s", "goal <= 1.50");
    bench::PrintAgainstFloor(name + "_vs_grep", times.door, "grep -ciF", times.grep, "s",
                             "goal <= 1.00");
  }
  return 0;
}
