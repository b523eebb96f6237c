// `quorax-aliases CONFIG check` over systems of 1,000,000 and 10,000,000 alias-database lines,
// clean and with problems, against `LC_ALL=C sort -S 8M | uniq -d` finding the repeated lines of
// the same alias database and user list: the time and the peak memory (resident set) of each,
// a check and the pipeline in turn in every round. QUORAX_ALIASES_PROGRAM names the program.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_files.h"
#include "bench/figures.h"
#include "bench/timed_program.h"

namespace {

constexpr double kGoalPeakMegabytes = 32.0;

// A run of a check or of the pipeline in the system's folder; check exits with 1 when it found
// problems.
bool Succeeded(const bench::ProgramRun& run) {
  return run.exitCode == 0 || run.exitCode == 1;
}

bool MeasureSystem(const bench::BigFiles& files, int lines, bool problems, int rounds) {
  const std::filesystem::path system = files.CheckedSystem(lines, problems);
  std::vector<double> check;
  std::vector<double> sort;
  double checkPeak = 0;
  double sortPeak = 0;
  for (int round = 0; round < rounds; ++round) {
    const bench::ProgramRun ours =
        bench::RunProgram({QUORAX_ALIASES_PROGRAM, "door.cfg", "check"}, "/dev/null", system);
    const bench::ProgramRun floor = bench::RunProgram(
        {"sh", "-c", "sort -S 8M aliases.db users.lst | uniq -d"}, "/dev/null", system);
    if (!Succeeded(ours) || !Succeeded(floor)) {
      std::fprintf(stderr, "alias_check_vs_sort: the %s failed\n",
                   Succeeded(ours) ? "sort pipeline" : "check");
      return false;
    }
    check.push_back(ours.seconds);
    sort.push_back(floor.seconds);
    checkPeak = std::max(checkPeak, ours.peakMegabytes);
    sortPeak = std::max(sortPeak, floor.peakMegabytes);
  }
  const std::string name =
      "alias_check_" + std::to_string(lines / 1'000'000) + "m_" + (problems ? "problems" : "clean");
  bench::PrintAgainstFloor(name + "_time", check, "sort|uniq -d", sort, "s", "goal <= 1.50");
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
