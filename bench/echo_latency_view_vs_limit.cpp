// How soon a caller sees his keystroke while the sysop watches: the quorax program on a serial
// line (a pseudo-terminal that COM5 names) with the sysop's view open in a tmux server of the
// benchmark's own, at the alias prompt, against a pseudo-terminal's own limit measured in the
// same run, keystroke by keystroke in turn: the median of the door's keystroke-to-echo times
// over the limit's, and the door's 99th percentile. The door and the limit run on one
// processor, the caller on another, the sysop's tmux on a third where there is one.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/caller_pty.h"
#include "bench/echo_timing.h"
#include "bench/quorax_call.h"

namespace {

constexpr double kGoalRatio = 1.1;
constexpr double kGoalP99Milliseconds = 1.0;

bool Succeeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A tmux server on a socket in the node directory, with one 80x25 pane running quorax with
// its view; the server goes with the object.
class SysopPane {
 public:
  SysopPane(const bench::QuoraxNode& node, const std::string& comDevice, int cpu)
      : socket_((node.Path() / "tmux.socket").string()) {
    const std::string pinned = cpu < 0 ? "" : "taskset -c " + std::to_string(cpu) + " ";
    started_ = Succeeds(Tmux("new-session -d -s door -x 80 -y 25 -c '" + node.Path().string() +
                             "' 'env COM5=" + comDevice + " TERM=tmux-256color " + pinned +
                             QUORAX_PROGRAM + " quorax.cfg'"));
  }
  ~SysopPane() { Succeeds(Tmux("kill-server")); }
  SysopPane(const SysopPane&) = delete;
  SysopPane& operator=(const SysopPane&) = delete;

  bool Started() const { return started_; }

 private:
  std::string Tmux(const std::string& arguments) const {
    return "env -u TMUX tmux -f /dev/null -S '" + socket_ + "' " + arguments;
  }

  std::string socket_;
  bool started_ = false;
};

bench::EchoTimes MeasuredEchoTimes() {
  bench::QuoraxNode node(5);
  std::string slave;
  const int master = OpenPseudoTerminal(slave);
  if (!node.Made() || master < 0) return {};
  bench::CallerEnd caller(master);
  const bench::ProcessorPair processors = bench::ChooseProcessors();
  // The tmux server, the sysop's terminal, runs on a processor of its own where there is one:
  // left free, it is woken onto the door's, where it takes turns with the door and the limit
  // alike, or onto the caller's, where it delays the echo's reading.
  bench::StayOn(processors.spare);
  const SysopPane pane(node, slave, processors.timed);
  bench::StayOn(processors.caller);
  bench::RawEchoChild limit(processors.timed);
  if (!pane.Started() || !limit.Started() || !bench::ReachAliasPrompt(caller)) return {};
  return bench::EchoTimesInTurn(caller, bench::AliasPromptKeystroke, limit.Caller());
}

}  // namespace

int main() {
  if (!Succeeds("command -v tmux")) {
    std::fprintf(stderr, "echo_latency_view: tmux is not installed\n");
    return 1;
  }
  const bench::EchoTimes times = MeasuredEchoTimes();
  if (times.door.empty()) {
    std::fprintf(stderr, "echo_latency_view: the keystrokes were not echoed\n");
    return 1;
  }
  const bench::EchoFigures figures = bench::FiguresOf(times);
  std::printf(
      "echo_latency_view_ratio_vs_limit: %.2f (goal <= %.1f with p99 < %.0f ms; p50 %.3f ms "
      "against the pseudo-terminal's %.3f ms, p99 %.3f ms against %.3f ms)\n",
      figures.Ratio(), kGoalRatio, kGoalP99Milliseconds, figures.doorMedian, figures.limitMedian,
      figures.doorP99, figures.limitP99);
  return 0;
}
