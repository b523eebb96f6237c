#pragma once

#include <string>
#include <vector>

namespace quorax {

// How a program run ended: not started (the system's error number, ENOENT when no such
// program is on PATH), or its exit status (128 + n when signal n ended it).
struct ProgramEnd {
  int startError = 0;
  int exitStatus = 0;
};

// Runs the program named by the first argument, looked up on PATH, with the arguments as they
// are (no shell), on the caller's standard input, output and error, and waits for its end.
ProgramEnd RunProgram(const std::vector<std::string>& arguments);

}  // namespace quorax
