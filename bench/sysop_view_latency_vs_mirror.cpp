// How soon the sysop sees a caller's keystroke: the quorax program in driver mode at the alias
// prompt with a console attached to its view's socket, against a mirror measured in the same
// run, keystroke by keystroke in turn: a child that echoes every byte on its pseudo-terminal and
// then writes it to a socket, the least a program that shows both sides can do. Each keystroke
// is timed to the caller's echo and to the first drawing that reaches the console; the figures
// are the medians over the mirror's and the 99th percentiles of both. The door and the mirror
// run on one processor, the caller and the console on another.

#include <sys/socket.h>
#include <sys/un.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/caller_pty.h"
#include "bench/echo_timing.h"
#include "bench/quorax_call.h"
#include "terminal/console_messages.h"

namespace {

constexpr double kGoalSysopRatio = 2.0;
constexpr double kGoalEchoRatio = 1.1;

// One side's times of one keystroke, in milliseconds; negative when it did not come.
struct Felt {
  double echo = -1;
  double screen = -1;
};

int ConnectTo(const std::string& path) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  if (socket < 0 ||
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (socket >= 0) ::close(socket);
    return -1;
  }
  return socket;
}

// True when something arrives on `descriptor` within `patience`; what came is discarded.
bool SomethingArrives(int descriptor, std::chrono::milliseconds patience) {
  pollfd entry{descriptor, POLLIN, 0};
  if (::poll(&entry, 1, static_cast<int>(patience.count())) <= 0) return false;
  char chunk[65536];
  return ::read(descriptor, chunk, sizeof chunk) > 0;
}

// Discards what arrives until `descriptor` has been quiet for `quiet`.
void DrainUntilQuiet(int descriptor, std::chrono::milliseconds quiet) {
  while (SomethingArrives(descriptor, quiet)) {
  }
}

double MillisecondsSince(bench::SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(bench::SteadyClock::now() - start).count();
}

// Types the keystroke, then watches both sides at once until its echo has come to the caller
// and the first bytes to the sysop.
Felt Time(bench::CallerEnd& caller, int sysop, const bench::Keystroke& key) {
  std::this_thread::sleep_for(bench::kKeystrokeSpacing);
  Felt felt;
  const auto typed = bench::SteadyClock::now();
  if (!caller.Type(key.typed)) return felt;
  std::string echoed;
  while (felt.echo < 0 || felt.screen < 0) {
    std::array<pollfd, 2> entries{{{caller.Descriptor(), POLLIN, 0}, {sysop, POLLIN, 0}}};
    if (::poll(entries.data(), entries.size(), 2000) <= 0) return {};
    char chunk[65536];
    if (entries[0].revents != 0) {
      const ssize_t got = ::read(caller.Descriptor(), chunk, sizeof chunk);
      if (got <= 0) return {};
      echoed.append(chunk, static_cast<std::size_t>(got));
      if (felt.echo < 0 && echoed.find(key.echo) != std::string::npos) {
        felt.echo = MillisecondsSince(typed);
      }
    }
    if (entries[1].revents != 0) {
      if (::read(sysop, chunk, sizeof chunk) <= 0) return {};
      if (felt.screen < 0) felt.screen = MillisecondsSince(typed);
    }
  }
  // A drawing may come in more than one piece. The alias prompt gives the whole run 30
  // seconds: the pause is short.
  DrainUntilQuiet(sysop, std::chrono::milliseconds(2));
  return felt;
}

// The mirror: every byte echoed on the pseudo-terminal, then written to the socket whose other
// end is the sysop's. It runs on processor `cpu` alone unless that is -1.
class MirrorChild {
 public:
  explicit MirrorChild(int cpu) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    sysop_ = pair[0];
    echo_ = std::make_unique<bench::RawEchoChild>(cpu, pair[1]);
    ::close(pair[1]);
  }
  ~MirrorChild() {
    echo_.reset();
    if (sysop_ >= 0) ::close(sysop_);
  }
  MirrorChild(const MirrorChild&) = delete;
  MirrorChild& operator=(const MirrorChild&) = delete;

  bool Started() const { return echo_ && echo_->Started(); }
  bench::CallerEnd& Caller() { return echo_->Caller(); }
  int Sysop() const { return sysop_; }

 private:
  int sysop_ = -1;
  std::unique_ptr<bench::RawEchoChild> echo_;
};

// The door's console, attached at 80x25 as an xterm, once the view shows the alias prompt.
int AttachedConsole(const std::string& path) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (const int console = ConnectTo(path); console >= 0) {
      const std::string attach = quorax::FrameConsoleMessage(
          quorax::ConsoleMessageKind::kAttach, quorax::EncodeAttachRequest({{25, 80}, "xterm"}));
      if (::write(console, attach.data(), attach.size()) != static_cast<ssize_t>(attach.size())) {
        ::close(console);
        return -1;
      }
      DrainUntilQuiet(console, std::chrono::milliseconds(100));
      return console;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

struct Times {
  std::vector<double> doorEcho, doorScreen, mirrorEcho, mirrorScreen;
};

Times MeasuredTimes() {
  bench::QuoraxNode node(1);
  if (!node.Made()) return {};
  const std::string consoles = (node.Path() / "consoles").string();
  setenv("QUORAX_CONSOLE_DIR", consoles.c_str(), 1);
  const bench::ProcessorPair processors = bench::ChooseProcessors();
  bench::StayOn(processors.caller);
  bench::QuoraxOnDriverLine door(processors.timed);
  MirrorChild mirror(processors.timed);
  if (!door.Started() || !mirror.Started() || !bench::ReachAliasPrompt(door.Caller())) return {};
  const int console = AttachedConsole(consoles + "/node1");
  if (console < 0) return {};
  Times times;
  for (int index = 0; index < bench::kKeystrokes; ++index) {
    const std::string letter(1, static_cast<char>('a' + index % 26));
    const Felt floor = Time(mirror.Caller(), mirror.Sysop(), {letter, letter});
    const Felt felt = Time(door.Caller(), console, bench::AliasPromptKeystroke(index));
    if (floor.echo < 0 || floor.screen < 0 || felt.echo < 0 || felt.screen < 0) break;
    times.mirrorEcho.push_back(floor.echo);
    times.mirrorScreen.push_back(floor.screen);
    times.doorEcho.push_back(felt.echo);
    times.doorScreen.push_back(felt.screen);
  }
  ::close(console);
  return times;
}

void Print(const char* name, const std::vector<double>& door, const std::vector<double>& floor,
           double goal) {
  const double median = bench::Quantile(door, 0.5);
  const double floorMedian = bench::Quantile(floor, 0.5);
  std::printf(
      "%s: %.2f (goal <= %.1f; p50 %.3f ms against the mirror's %.3f ms, p99 %.3f ms against "
      "%.3f ms)\n",
      name, median / floorMedian, goal, median, floorMedian, bench::Quantile(door, 0.99),
      bench::Quantile(floor, 0.99));
}

}  // namespace

int main() {
  const Times times = MeasuredTimes();
  if (times.doorScreen.size() < static_cast<std::size_t>(bench::kKeystrokes)) {
    std::fprintf(stderr, "sysop_view_latency: the keystrokes did not reach both sides\n");
    return 1;
  }
  Print("sysop_view_latency_ratio_vs_mirror", times.doorScreen, times.mirrorScreen,
        kGoalSysopRatio);
  Print("echo_latency_with_console_ratio_vs_mirror", times.doorEcho, times.mirrorEcho,
        kGoalEchoRatio);
  return 0;
}
