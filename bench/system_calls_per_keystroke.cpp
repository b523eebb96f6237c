// The system calls a keystroke and an idle wake-up cost the quorax program in driver mode at the
// alias prompt, traced with strace(1), against floors traced the same way in the same run: a
// raw echo child for the keystroke (a read and a write) and a child that wakes once a second for
// the wake-up (its poll). Per keystroke: every call from the read that took it to the read that
// took the next, and those from that read to the echo's write; per wake-up: every call from one
// poll's timeout to the next. Medians with their 99th percentiles, the floors' too.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/echo_timing.h"
#include "bench/quorax_call.h"

namespace {

constexpr int kTracedKeystrokes = 100;
constexpr auto kTracedIdleTime = std::chrono::milliseconds(4500);
constexpr double kGoalReadToEcho = 4;
constexpr double kGoalIdleWakeUp = 3;

bool Succeeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// strace following process `traced` into `path` for the object's lifetime.
class Trace {
 public:
  Trace(pid_t traced, const std::string& path) {
    child_ = fork();
    if (child_ == 0) {
      const int discard = open("/dev/null", O_WRONLY);
      dup2(discard, STDERR_FILENO);
      const std::string pid = std::to_string(traced);
      execlp("strace", "strace", "-p", pid.c_str(), "-o", path.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    // strace attaches within moments; the calls of the attaching are not the door's own.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ~Trace() {
    if (child_ <= 0) return;
    kill(child_, SIGINT);
    waitpid(child_, nullptr, 0);
  }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

 private:
  pid_t child_ = -1;
};

// The traced calls, one line each; the last, unfinished when the trace ended, left out.
std::vector<std::string> TracedCalls(const std::string& path) {
  std::vector<std::string> calls;
  std::ifstream trace(path);
  for (std::string line; std::getline(trace, line);) {
    if (line.find("<detached") == std::string::npos && !line.starts_with("---")) {
      calls.push_back(line);
    }
  }
  return calls;
}

bool IsKeystrokeRead(const std::string& call) {
  static const std::regex read(R"(^read\(\d+, ".*", \d+\) += [1-9])");
  return std::regex_search(call, read);
}

bool IsTimedOutPoll(const std::string& call) {
  return call.find("poll(") != std::string::npos && call.find("Timeout") != std::string::npos;
}

struct KeystrokeCalls {
  std::vector<double> perKeystroke;
  std::vector<double> readToEcho;
};

KeystrokeCalls CountKeystrokeCalls(const std::vector<std::string>& calls) {
  std::vector<std::size_t> reads;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (IsKeystrokeRead(calls[i])) reads.push_back(i);
  }
  KeystrokeCalls counted;
  for (std::size_t key = 0; key + 1 < reads.size(); ++key) {
    counted.perKeystroke.push_back(static_cast<double>(reads[key + 1] - reads[key]));
    for (std::size_t i = reads[key]; i < reads[key + 1]; ++i) {
      if (calls[i].starts_with("write(")) {
        counted.readToEcho.push_back(static_cast<double>(i - reads[key] + 1));
        break;
      }
    }
  }
  return counted;
}

std::vector<double> CountWakeUpCalls(const std::vector<std::string>& calls) {
  std::vector<std::size_t> timeouts;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (IsTimedOutPoll(calls[i])) timeouts.push_back(i);
  }
  std::vector<double> counted;
  for (std::size_t wake = 0; wake + 1 < timeouts.size(); ++wake) {
    counted.push_back(static_cast<double>(timeouts[wake + 1] - timeouts[wake]));
  }
  return counted;
}

// Types the keystrokes, each once the last was echoed.
bool TypeKeystrokes(bench::CallerEnd& caller, const std::function<bench::Keystroke(int)>& key) {
  for (int index = 0; index < kTracedKeystrokes; ++index) {
    if (bench::EchoMilliseconds(caller, key(index)) < 0) return false;
  }
  return true;
}

bench::Keystroke Letter(int index) {
  const std::string letter(1, static_cast<char>('a' + index % 26));
  return {letter, letter};
}

// A child that waits for a pipe of its own once a second and never gets anything.
class IdleChild {
 public:
  IdleChild() {
    child_ = fork();
    if (child_ == 0) {
      int quiet[2];
      if (pipe(quiet) != 0) _exit(1);
      for (;;) {
        pollfd entry{quiet[0], POLLIN, 0};
        poll(&entry, 1, 1000);
      }
    }
  }
  ~IdleChild() {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  IdleChild(const IdleChild&) = delete;
  IdleChild& operator=(const IdleChild&) = delete;

  pid_t Pid() const { return child_; }

 private:
  pid_t child_ = -1;
};

struct Figures {
  KeystrokeCalls door;
  KeystrokeCalls floor;
  std::vector<double> doorIdle;
  std::vector<double> floorIdle;
};

bool Measure(Figures& figures, const std::string& tracePath) {
  bench::QuoraxNode node(1);
  if (!node.Made()) return false;
  bench::QuoraxOnDriverLine door;
  bench::RawEchoChild limit(-1);
  if (!door.Started() || !limit.Started() || !bench::ReachAliasPrompt(door.Caller())) return false;
  {
    const Trace trace(door.Pid(), tracePath);
    if (!TypeKeystrokes(door.Caller(), bench::AliasPromptKeystroke)) return false;
  }
  figures.door = CountKeystrokeCalls(TracedCalls(tracePath));
  {
    const Trace trace(door.Pid(), tracePath);
    std::this_thread::sleep_for(kTracedIdleTime);
  }
  figures.doorIdle = CountWakeUpCalls(TracedCalls(tracePath));
  const IdleChild idle;
  {
    const Trace trace(idle.Pid(), tracePath);
    std::this_thread::sleep_for(kTracedIdleTime);
  }
  figures.floorIdle = CountWakeUpCalls(TracedCalls(tracePath));
  {
    const Trace trace(limit.Pid(), tracePath);
    if (!TypeKeystrokes(limit.Caller(), Letter)) return false;
  }
  figures.floor = CountKeystrokeCalls(TracedCalls(tracePath));
  return true;
}

void Print(const char* name, const std::vector<double>& door, const std::vector<double>& floor,
           double goal) {
  const std::string goalText =
      goal > 0 ? "goal <= " + std::to_string(static_cast<int>(goal)) + "; " : "";
  std::printf("%s: %.0f calls (%sfloor %.0f; p99 %.0f, the floor's p99 %.0f)\n", name,
              bench::Quantile(door, 0.5), goalText.c_str(), bench::Quantile(floor, 0.5),
              bench::Quantile(door, 0.99), bench::Quantile(floor, 0.99));
}

}  // namespace

int main() {
  if (!Succeeds("command -v strace")) {
    std::fprintf(stderr, "system_calls_per_keystroke: strace is not installed\n");
    return 1;
  }
  const std::string tracePath =
      (std::filesystem::temp_directory_path() / ("quorax-bench-trace-" + std::to_string(getpid())))
          .string();
  Figures figures;
  const bool measured = Measure(figures, tracePath);
  std::filesystem::remove(tracePath);
  if (!measured || figures.door.readToEcho.empty() || figures.floor.readToEcho.empty() ||
      figures.doorIdle.empty() || figures.floorIdle.empty()) {
    std::fprintf(stderr, "system_calls_per_keystroke: the traces showed no keystrokes or waits\n");
    return 1;
  }
  Print("system_calls_per_keystroke", figures.door.perKeystroke, figures.floor.perKeystroke, 0);
  Print("system_calls_read_to_echo", figures.door.readToEcho, figures.floor.readToEcho,
        kGoalReadToEcho);
  Print("system_calls_per_idle_wakeup", figures.doorIdle, figures.floorIdle, kGoalIdleWakeUp);
  return 0;
}
