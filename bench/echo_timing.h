#pragma once

// Keystroke-to-echo times at the caller's end of a line, and the physical limit of a
// pseudo-terminal to hold them against: a child that does nothing but echo in raw mode.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/caller_pty.h"
#include "bench/quorax_call.h"
#include "bench/raw_line_child.h"

namespace bench {

// The keystroke to type and the echo that tells it arrived.
struct Keystroke {
  std::string typed;
  std::string echo;
};

// A caller types faster than anyone can, yet leaves the line quiet between keystrokes, so each
// finds the other end waiting.
inline constexpr auto kKeystrokeSpacing = std::chrono::milliseconds(2);
inline constexpr int kKeystrokes = 400;

// The milliseconds from a keystroke to its echo; negative when the echo did not come.
inline double EchoMilliseconds(CallerEnd& caller, const Keystroke& key) {
  std::this_thread::sleep_for(kKeystrokeSpacing);
  const auto typed = SteadyClock::now();
  if (!caller.Type(key.typed) || !caller.ReceiveUntil(key.echo, std::chrono::seconds(2))) return -1;
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - typed).count();
}

// The echo times of a door and of the line's limit, keystrokes typed to the two in turn so that
// both meet the machine in the same state; both empty when an echo did not come.
struct EchoTimes {
  std::vector<double> door;
  std::vector<double> limit;
};

inline EchoTimes EchoTimesInTurn(CallerEnd& door, const std::function<Keystroke(int)>& keystroke,
                                 CallerEnd& limit) {
  EchoTimes times;
  for (int index = 0; index < kKeystrokes; ++index) {
    const std::string letter(1, static_cast<char>('a' + index % 26));
    const double limitTime = EchoMilliseconds(limit, {letter, letter});
    const double doorTime = EchoMilliseconds(door, keystroke(index));
    if (limitTime < 0 || doorTime < 0) return {};
    times.limit.push_back(limitTime);
    times.door.push_back(doorTime);
  }
  return times;
}

// The value below which `share` of the sorted times lie.
inline double Quantile(std::vector<double> times, double share) {
  std::sort(times.begin(), times.end());
  return times[static_cast<std::size_t>(share * static_cast<double>(times.size() - 1))];
}

// The door's echo beside the line's limit measured in the same run.
struct EchoFigures {
  double doorMedian;
  double limitMedian;
  double doorP99;
  double limitP99;
  double Ratio() const { return doorMedian / limitMedian; }
};

inline EchoFigures FiguresOf(const EchoTimes& times) {
  return {Quantile(times.door, 0.5), Quantile(times.limit, 0.5), Quantile(times.door, 0.99),
          Quantile(times.limit, 0.99)};
}

// A child that echoes every byte the moment it comes, on a raw pseudo-terminal: the fastest
// echo the line can carry. It runs on processor `cpu` alone unless that is -1.
class RawEchoChild : public RawLineChild {
 public:
  // With a `mirror` descriptor, every byte also goes there after its echo.
  explicit RawEchoChild(int cpu, int mirror = -1)
      : RawLineChild([cpu, mirror](int line) {
          StayOn(cpu);
          Echo(line, mirror);
        }) {}

 private:
  static void Echo(int line, int mirror) {
    char chunk[256];
    for (;;) {
      const ssize_t got = read(line, chunk, sizeof chunk);
      if (got <= 0 || write(line, chunk, static_cast<std::size_t>(got)) != got) return;
      if (mirror >= 0 && write(mirror, chunk, static_cast<std::size_t>(got)) != got) return;
    }
  }
};

// At the alias prompt, which holds ten characters: a letter, then Backspace (DEL, as most
// terminals send it) to take it back, and so on; each echo is the door's whole answer.
inline Keystroke AliasPromptKeystroke(int index) {
  if (index % 2 == 1) return {"\x7f", "\b \b"};
  const std::string letter(1, static_cast<char>('a' + index / 2 % 26));
  return {letter, letter + "\x1b[0m"};
}

}  // namespace bench
