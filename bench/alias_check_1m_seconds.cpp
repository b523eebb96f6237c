// `quorax-aliases CONFIG check` over a sound system whose alias database has 1,000,000 lines:
// 500,000 callers, each with an outgoing alias (in the user list too) and an incoming one.
// Best of several runs.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/aliases/alias_tool.h"

namespace {

constexpr int kCallers = 500'000;
constexpr int kRuns = 5;
constexpr double kGoalSeconds = 2.0;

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

}  // namespace

int main() {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("quorax-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  WriteSystem(directory);
  const std::string configuration = (directory / "door.cfg").string();
  double best = 1e9;
  int exitCode = 0;
  std::string summary;
  for (int run = 0; run < kRuns; ++run) {
    std::ostringstream out;
    std::ostringstream errors;
    const auto start = std::chrono::steady_clock::now();
    exitCode = quorax::RunAliasTool({configuration, "check"}, out, errors);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    summary = out.str() + errors.str();
  }
  std::filesystem::remove_all(directory);
  if (exitCode != 0) {
    std::fprintf(stderr, "alias_check_1m_seconds: the check failed:\n%s", summary.c_str());
    return 1;
  }
  std::printf("alias_check_1m_seconds: %.3f s (goal < %.0f s)\n", best, kGoalSeconds);
  return 0;
}
