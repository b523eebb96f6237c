#pragma once

// The floor of a door's line: a child on a raw pseudo-terminal that waits the way the door
// does, until bytes come or the next second, and reads what comes in blocks of 4 KiB, sending
// nothing back. And what the scheduler counted of a process: its processor time and its
// wake-ups.

#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bench/quorax_call.h"
#include "bench/raw_line_child.h"

namespace bench {

// The processor seconds a process has run, from the scheduler's own count in nanoseconds.
inline double ProcessorSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = -1;
  schedstat >> nanoseconds;
  return nanoseconds / 1e9;
}

// How often a process has given up the processor to wait.
inline long WakeUps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  }
  return -1;
}

// Waits the way the door does, until bytes come or the next second, and reads what comes in
// blocks of 4 KiB, sending nothing back.
inline void ReadLikeTheDoor(int line) {
  char block[4096];
  for (;;) {
    pollfd ready{line, POLLIN, 0};
    if (poll(&ready, 1, 1000) < 0) return;
    if ((ready.revents & (POLLHUP | POLLERR)) != 0) return;
    if ((ready.revents & POLLIN) != 0 && read(line, block, sizeof block) <= 0) return;
  }
}

class LineFloorChild : public RawLineChild {
 public:
  LineFloorChild() : RawLineChild(ReadLikeTheDoor) {}
};

// The program on a driver line in a node of its own, beside a line floor: what a figure holds
// against the floor.
struct DoorBesideLineFloor {
  QuoraxNode node{1};
  QuoraxOnDriverLine door;
  LineFloorChild floor;

  // Whether both started and the door reached its alias prompt.
  bool AtAliasPrompt() {
    return node.Made() && door.Started() && floor.Started() && ReachAliasPrompt(door.Caller());
  }
};

}  // namespace bench
