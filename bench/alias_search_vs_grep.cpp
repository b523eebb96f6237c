// Searching a 1,000,000-line alias database for an alias that is not there, against
// `grep -ciF` over the same file: the ratio of the two times, best of several runs each. A
// short alias and one of full length are both timed (grep is quicker for the short one), and
// the worse ratio is the figure.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "alias/alias_files.h"

namespace {

constexpr int kLines = 1'000'000;
constexpr int kRuns = 7;
constexpr double kGoalRatio = 1.0;
constexpr std::array<const char*, 2> kMissingAliases{"Zq", "zzNoSuchXy"};

// Lines like a busy system's: an alias of up to ten characters and a two-word local part.
void WriteDatabase(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  for (int i = 0; i < kLines; ++i) {
    file << "al" << i << " first" << (i % 977) << ".last" << (i % 131) << "\r\n";
  }
}

double BestSeconds(const std::function<void()>& run) {
  double best = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

// grep counting the matching lines, its output discarded.
void RunGrep(const std::string& path, const char* alias) {
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    const int discard = ::open("/dev/null", O_WRONLY);
    ::dup2(discard, STDOUT_FILENO);
    ::execlp("grep", "grep", "-ciF", alias, path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

// Our search time over grep's for one alias; `found` is set when the search found it.
double Ratio(const std::string& path, const char* alias, bool& found) {
  const double ours = BestSeconds([&] { found = found || quorax::AliasInUse(path, alias); });
  const double grep = BestSeconds([&] { RunGrep(path, alias); });
  std::printf("alias_search_seconds_%s: %.4f s (grep -ciF %.4f s)\n", alias, ours, grep);
  return ours / grep;
}

}  // namespace

int main() {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("quorax-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const std::string path = (directory / "aliases.db").string();
  WriteDatabase(path);
  double worst = 0;
  bool found = false;
  for (const char* alias : kMissingAliases) worst = std::max(worst, Ratio(path, alias, found));
  std::filesystem::remove_all(directory);
  if (found) {
    std::fprintf(stderr, "alias_search_vs_grep: a missing alias was found\n");
    return 1;
  }
  std::printf("alias_search_ratio_vs_grep: %.3f (goal <= %.1f)\n", worst, kGoalRatio);
  return 0;
}
