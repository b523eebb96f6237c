#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace quorax {

// The socket a console attaches to, and the node it serves when its name tells.
struct ConsoleTarget {
  std::string path;
  std::optional<int> node;
};

// The key that detaches the console and leaves the call running: Ctrl-].
inline constexpr char kDetachKey = 0x1D;

// Attaches this terminal (standard input and output, at least 80x25) to the door's view at
// `target` until the sysop detaches or the door ends; a line on `err` says which. The
// terminal is put back as it was on every way out.
int AttachConsole(const ConsoleTarget& target, std::ostream& err);

}  // namespace quorax
