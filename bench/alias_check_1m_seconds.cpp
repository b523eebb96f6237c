// `quorax-aliases CONFIG check` over a sound system whose alias database has 1,000,000 lines:
// 500,000 callers, each with an outgoing alias (in the user list too) and an incoming one.
// Each run is a process of its own, so that its peak memory (resident set) is the check's:
// the best time of several runs and the largest peak.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "tools/aliases/alias_tool.h"

namespace {

constexpr int kCallers = 500'000;
constexpr int kRuns = 5;
constexpr double kGoalSeconds = 2.0;
constexpr double kGoalPeakMegabytes = 80.0;

void WriteSystem(const std::filesystem::path& directory) {
  std::ofstream aliases(directory / "aliases.db", std::ios::binary);
  std::ofstream users(directory / "users.lst", std::ios::binary);
  for (int i = 0; i < kCallers; ++i) {
    const std::string localPart = "caller" + std::to_string(i) + ".smith";
    aliases << "Out" << i << ' ' << localPart << "\r\n"
            << "in" << i << ' ' << localPart << "\r\n";
    users << localPart << " Out" << i << "\r\n";
  }
  std::ofstream(directory / "forbidden.lst", std::ios::binary)
      << "root\r\npostmaster\r\nabuse\r\nsysop\r\nwebmaster\r\nhostmaster\r\nmailer-daemon\r\n";
  std::ofstream(directory / "door.cfg", std::ios::binary)
      << "DOOR.SYS\r\nBBS\r\nJohn\r\nSysop\r\n"
      << (directory / "aliases.db").string() << "\r\n"
      << (directory / "users.lst").string() << "\r\n"
      << (directory / "forbidden.lst").string() << "\r\n"
      << "@bbs.example.org\r\n\r\n";
}

// One check in a child process: its exit code and peak resident set in megabytes.
std::pair<int, double> RunCheck(const std::string& configuration) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::ostringstream out;
    std::ostringstream errors;
    const int exitCode = quorax::RunAliasTool({configuration, "check"}, out, errors);
    if (exitCode != 0) std::fprintf(stderr, "%s%s", out.str().c_str(), errors.str().c_str());
    ::_exit(exitCode);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return {exitCode, static_cast<double>(usage.ru_maxrss) / 1024.0};  // ru_maxrss is in KiB
}

}  // namespace

int main() {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("quorax-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  WriteSystem(directory);
  const std::string configuration = (directory / "door.cfg").string();
  double best = 1e9;
  double peak = 0;
  int exitCode = 0;
  for (int run = 0; run < kRuns && exitCode == 0; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const auto [runExitCode, megabytes] = RunCheck(configuration);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    exitCode = runExitCode;
    best = std::min(best, took.count());
    peak = std::max(peak, megabytes);
  }
  std::filesystem::remove_all(directory);
  if (exitCode != 0) {
    std::fprintf(stderr, "alias_check_1m_seconds: the check failed (exit %d)\n", exitCode);
    return 1;
  }
  std::printf("alias_check_1m_seconds: %.3f s (goal < %.0f s)\n", best, kGoalSeconds);
  std::printf("alias_check_1m_peak_rss_mb: %.1f MB (goal < %.0f MB)\n", peak, kGoalPeakMegabytes);
  return 0;
}
