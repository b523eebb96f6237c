// How soon a caller sees his keystroke: a byte written at the caller's end of a driver-mode
// line until its echo (an ANSI caller's, position and colours included) is readable there,
// over 300 keystrokes typed one after another.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/door_on_pty.h"
#include "door/line_input.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeystrokes = 300;
constexpr double kGoalMilliseconds = 1.0;

// In the door: an ANSI caller's prompts, one after another, until the caller hangs up.
void EchoForEver(quorax::Door& door) {
  door.caller.AnsiTerminal = -1;
  for (;;) quorax::GetInput(door, {.echoColor = 14, .prompt = "> ", .echo = 1});
}

// Reads from the caller's end until the echo of `typed` (the character, then the attribute
// reset that closes every echo) has come; false when it does not come within two seconds.
bool ReceiveEcho(int callerEnd, char typed) {
  const std::string echo = std::string(1, typed) + "\x1b[0m";
  std::string received;
  char chunk[512];
  while (received.find(echo) == std::string::npos) {
    pollfd entry{callerEnd, POLLIN, 0};
    if (poll(&entry, 1, 2000) <= 0) return false;
    const ssize_t got = read(callerEnd, chunk, sizeof chunk);
    if (got <= 0) return false;
    received.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

// Waits for the first prompt, then types and times every keystroke; empty on a failure.
std::vector<double> EchoMilliseconds(int callerEnd) {
  std::vector<double> latencies;
  if (!ReceiveEcho(callerEnd, ' ')) return latencies;
  for (int keystroke = 0; keystroke < kKeystrokes; ++keystroke) {
    const char typed = static_cast<char>('a' + keystroke % 26);
    const auto sent = Clock::now();
    if (write(callerEnd, &typed, 1) != 1 || !ReceiveEcho(callerEnd, typed)) return {};
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  return latencies;
}

}  // namespace

int main() {
  const std::filesystem::path node = bench::EnterNodeDirectory();
  if (node.empty()) {
    std::fprintf(stderr, "echo_latency: no node directory\n");
    return 1;
  }
  bench::DoorOnPseudoTerminal door(EchoForEver);
  std::vector<double> latencies;
  if (door.Started()) latencies = EchoMilliseconds(door.CallerEnd());
  door.HangUp();
  std::filesystem::remove_all(node);
  if (latencies.empty()) {
    std::fprintf(stderr, "echo_latency: the door did not echo the keystrokes\n");
    return 1;
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("echo_latency_p50: %.3f ms (goal < %.0f ms)\n", latencies[latencies.size() / 2],
              kGoalMilliseconds);
  std::printf("echo_latency_p99: %.3f ms\n", latencies[latencies.size() * 99 / 100]);
  return 0;
}
