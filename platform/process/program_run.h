#pragma once

#include <cstddef>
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

// A program's end and what it wrote on its standard output.
struct ProgramOutput {
  ProgramEnd end;
  std::string output;
};

// Runs the program as RunProgram does, its standard output taken (at most kMaxProgramOutput
// bytes are kept; the rest is read and dropped, so the program never waits on a full pipe).
inline constexpr std::size_t kMaxProgramOutput = 4096;
ProgramOutput RunProgramForOutput(const std::vector<std::string>& arguments);

}  // namespace quorax
