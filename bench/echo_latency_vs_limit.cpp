// How soon a caller sees his keystroke, through the quorax program itself in driver mode at
// the alias prompt, against a pseudo-terminal's own limit measured in the same run, keystroke
// by keystroke in turn: the median of the door's keystroke-to-echo times over the median of a
// raw echo child's, and the door's 99th percentile. The door and the limit run on one
// processor, the caller on another.

#include <cstdio>

#include "bench/echo_timing.h"
#include "bench/quorax_call.h"

namespace {

constexpr double kGoalRatio = 1.1;

bench::EchoTimes MeasuredEchoTimes() {
  bench::QuoraxNode node(1);
  if (!node.Made()) return {};
  const bench::ProcessorPair processors = bench::ChooseProcessors();
  bench::StayOn(processors.caller);
  bench::QuoraxOnDriverLine door(processors.timed);
  bench::RawEchoChild limit(processors.timed);
  if (!door.Started() || !limit.Started() || !bench::ReachAliasPrompt(door.Caller())) return {};
  return bench::EchoTimesInTurn(door.Caller(), bench::AliasPromptKeystroke, limit.Caller());
}

}  // namespace

int main() {
  const bench::EchoTimes times = MeasuredEchoTimes();
  if (times.door.empty()) {
    std::fprintf(stderr, "echo_latency: the keystrokes were not echoed\n");
    return 1;
  }
  const bench::EchoFigures figures = bench::FiguresOf(times);
  std::printf(
      "echo_latency_ratio_vs_limit: %.2f (goal <= %.1f; p50 %.3f ms against the "
      "pseudo-terminal's %.3f ms, p99 %.3f ms against %.3f ms)\n",
      figures.Ratio(), kGoalRatio, figures.doorMedian, figures.limitMedian, figures.doorP99,
      figures.limitP99);
  return 0;
}
