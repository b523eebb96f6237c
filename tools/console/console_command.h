#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorax {

// The exit codes of quorax-console.
inline constexpr int kConsoleDone = 0;
inline constexpr int kConsoleRefused = 1;  // no door there, refused, or a terminal too small
inline constexpr int kConsoleUsage = 2;

// quorax-console [NODE | SOCKET | FOLDER]: with a node number or a socket's path, attaches
// this terminal to that door's view; with nothing, or a folder of sockets, lists the nodes
// with a door running.
int RunConsoleCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err);

}  // namespace quorax
