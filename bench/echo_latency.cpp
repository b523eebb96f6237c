// How soon a caller sees his keystroke: a byte written at the caller's end of a driver-mode
// line until its echo (an ANSI caller's, position and colours included) is readable there,
// over 300 keystrokes typed one after another; then the same with a sysop's console attached
// to the door's view, which draws every echo too.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/door_on_pty.h"
#include "door/line_input.h"
#include "platform/view/console_socket.h"
#include "terminal/console_messages.h"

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

// Types and times every keystroke; empty on a failure.
std::vector<double> EchoMilliseconds(int callerEnd) {
  std::vector<double> latencies;
  for (int keystroke = 0; keystroke < kKeystrokes; ++keystroke) {
    const char typed = static_cast<char>('a' + keystroke % 26);
    const auto sent = Clock::now();
    if (write(callerEnd, &typed, 1) != 1 || !ReceiveEcho(callerEnd, typed)) return {};
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  return latencies;
}

// A sysop's console attached to the door's view, reading everything the view draws on a
// thread of its own until the door ends.
class AttachedConsole {
 public:
  explicit AttachedConsole(const std::string& socketPath) {
    for (int attempt = 0; attempt < 200 && socket_ < 0; ++attempt) {
      socket_ = quorax::ConnectConsoleSocket(socketPath);
      if (socket_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (socket_ < 0) return;
    const std::string attach = quorax::FrameConsoleMessage(
        quorax::ConsoleMessageKind::kAttach, quorax::EncodeAttachRequest({{25, 80}, "xterm"}));
    if (write(socket_, attach.data(), attach.size()) != static_cast<ssize_t>(attach.size())) return;
    reader_ = std::thread([this] { Drain(); });
  }
  ~AttachedConsole() {
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    if (socket_ >= 0) close(socket_);
  }
  AttachedConsole(const AttachedConsole&) = delete;
  AttachedConsole& operator=(const AttachedConsole&) = delete;

  bool Attached() const { return reader_.joinable(); }

 private:
  void Drain() const {
    char chunk[16384];
    while (read(socket_, chunk, sizeof chunk) > 0) {
    }
  }

  int socket_ = -1;
  std::thread reader_;
};

void PrintLatencies(const char* name, std::vector<double> latencies) {
  std::sort(latencies.begin(), latencies.end());
  std::printf("%s_p50: %.3f ms (goal < %.0f ms)\n", name, latencies[latencies.size() / 2],
              kGoalMilliseconds);
  std::printf("%s_p99: %.3f ms\n", name, latencies[latencies.size() * 99 / 100]);
}

}  // namespace

int main() {
  const std::filesystem::path node = bench::EnterNodeDirectory();
  if (node.empty()) {
    std::fprintf(stderr, "echo_latency: no node directory\n");
    return 1;
  }
  const std::string consoles = (node / "consoles").string();
  bench::DoorOnPseudoTerminal door(EchoForEver);
  std::vector<double> latencies;
  std::vector<double> attachedLatencies;
  // The first prompt's blank, then the keystrokes.
  if (door.Started() && ReceiveEcho(door.CallerEnd(), ' ')) {
    latencies = EchoMilliseconds(door.CallerEnd());
  }
  if (!latencies.empty()) {
    const AttachedConsole console(consoles + "/node1");
    if (console.Attached()) attachedLatencies = EchoMilliseconds(door.CallerEnd());
    door.HangUp();
  }
  door.HangUp();
  std::filesystem::remove_all(node);
  if (latencies.empty() || attachedLatencies.empty()) {
    std::fprintf(stderr, "echo_latency: the door did not echo the keystrokes\n");
    return 1;
  }
  PrintLatencies("echo_latency", latencies);
  PrintLatencies("echo_latency_attached", attachedLatencies);
  return 0;
}
