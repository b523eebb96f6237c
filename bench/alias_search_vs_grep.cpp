// Searching a 1,000,000-line alias database through the quorax program, against `grep -ciF`:
// the caller types an alias that only the database's last line holds, and the time from his
// Enter to the notice that it is in use is held against grep counting the matching lines of
// the same file into a file (with its output on /dev/null grep would stop at the first
// match). Best of several runs each; the ratio of the two is the figure.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/quorax_call.h"

namespace {

constexpr int kLines = 1'000'000;
constexpr int kDoorRuns = 3;
constexpr int kGrepRuns = 7;
constexpr double kGoalRatio = 1.0;
constexpr const char* kLastAlias = "zzlast";
constexpr const char* kTypedAlias = "ZZLAST";

// Lines like a busy system's: an alias of up to ten characters and a two-word local part; the
// alias searched for is on the last line only.
void WriteDatabase(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  for (int i = 0; i < kLines - 1; ++i) {
    file << "al" << i << " first" << (i % 977) << ".last" << (i % 131) << "\r\n";
  }
  file << kLastAlias << " some.caller\r\n";
}

double Seconds(bench::SteadyClock::duration took) {
  return std::chrono::duration<double>(took).count();
}

// grep counting the matching lines into a file, as a search that must read them all.
double GrepSeconds(const std::string& path) {
  const auto start = bench::SteadyClock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int count = ::open("grep.count", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(count, STDOUT_FILENO);
    ::execlp("grep", "grep", "-ciF", kTypedAlias, path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(bench::SteadyClock::now() - start);
}

// The best of several searches in one call: the door holds each notice four seconds and then
// asks again.
double BestDoorSeconds() {
  bench::QuoraxOnDriverLine door;
  if (!door.Started() || !bench::ReachAliasPrompt(door.Caller())) return -1;
  double best = 1e9;
  for (int run = 0; run < kDoorRuns; ++run) {
    if (run > 0 && !door.Caller().ReceiveUntil(bench::kAliasPrompt)) return -1;
    const double seconds = bench::InUseNoticeSeconds(door.Caller(), kTypedAlias);
    if (seconds < 0) return -1;
    best = std::min(best, seconds);
  }
  return best;
}

double BestGrepSeconds(const std::string& path) {
  double best = 1e9;
  for (int run = 0; run < kGrepRuns; ++run) {
    const double seconds = GrepSeconds(path);
    if (seconds < 0) return -1;
    best = std::min(best, seconds);
  }
  return best;
}

}  // namespace

int main() {
  bench::QuoraxNode node(1);
  if (!node.Made()) {
    std::fprintf(stderr, "alias_search_vs_grep: no node directory\n");
    return 1;
  }
  WriteDatabase("aliases.db");
  const double grep = BestGrepSeconds("aliases.db");
  const double ours = BestDoorSeconds();
  if (grep < 0 || ours < 0) {
    std::fprintf(stderr, "alias_search_vs_grep: the %s search failed\n",
                 grep < 0 ? "grep" : "door's");
    return 1;
  }
  std::printf(
      "alias_search_ratio_vs_grep: %.3f (goal <= %.1f; Enter to the next screen %.4f s, grep -ciF "
      "to a file %.4f s)\n",
      ours / grep, kGoalRatio, ours, grep);
  return 0;
}
