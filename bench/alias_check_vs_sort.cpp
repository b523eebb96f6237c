// `quorax-aliases CONFIG check` over systems of 1,000,000 and 10,000,000 alias-database lines,
// clean and with problems, against `LC_ALL=C sort -S 8M | uniq -d` finding the repeated lines of
// the same alias database and user list: the time and the peak memory (resident set) of each,
// a check and the pipeline in turn in every round. QUORAX_ALIASES_PROGRAM names the program.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_files.h"
#include "bench/figures.h"

namespace {

constexpr double kGoalTimeRatio = 1.5;
constexpr double kGoalPeakMegabytes = 32.0;

struct Run {
  double seconds = -1;
  double peakMegabytes = 0;
};

// A program in the system's folder, its output to /dev/null: its time and the largest peak
// resident set of it and the processes it waited for.
Run RunIn(const std::filesystem::path& folder, const std::vector<std::string>& command) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int discard = open("/dev/null", O_WRONLY);
    dup2(discard, STDOUT_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // check exits with 1 when it found problems.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return {};
  return {took.count(), static_cast<double>(usage.ru_maxrss) / 1024.0};  // ru_maxrss is in KiB
}

bool MeasureSystem(const bench::BigFiles& files, int lines, bool problems, int rounds) {
  const std::filesystem::path system = files.CheckedSystem(lines, problems);
  std::vector<double> check;
  std::vector<double> sort;
  double checkPeak = 0;
  double sortPeak = 0;
  for (int round = 0; round < rounds; ++round) {
    const Run ours = RunIn(system, {QUORAX_ALIASES_PROGRAM, "door.cfg", "check"});
    const Run floor =
        RunIn(system, {"sh", "-c", "LC_ALL=C sort -S 8M aliases.db users.lst | LC_ALL=C uniq -d"});
    if (ours.seconds < 0 || floor.seconds < 0) {
      std::fprintf(stderr, "alias_check_vs_sort: the %s failed\n",
                   ours.seconds < 0 ? "check" : "sort pipeline");
      return false;
    }
    check.push_back(ours.seconds);
    sort.push_back(floor.seconds);
    checkPeak = std::max(checkPeak, ours.peakMegabytes);
    sortPeak = std::max(sortPeak, floor.peakMegabytes);
  }
  const std::string name =
      "alias_check_" + std::to_string(lines / 1'000'000) + "m_" + (problems ? "problems" : "clean");
  bench::PrintAgainstFloor(name + "_time", check, "sort|uniq -d", sort, "s", kGoalTimeRatio);
  std::printf("%s_peak_rss_mb: %.1f MB (goal <= %.0f MB; sort|uniq -d %.1f MB)\n", name.c_str(),
              checkPeak, kGoalPeakMegabytes, sortPeak);
  return true;
}

}  // namespace

int main() {
  const bench::BigFiles files;
  for (const bool problems : {false, true}) {
    if (!MeasureSystem(files, 1'000'000, problems, 7)) return 1;
    if (!MeasureSystem(files, 10'000'000, problems, 3)) return 1;
  }
  return 0;
}
