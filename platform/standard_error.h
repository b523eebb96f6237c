#pragma once

#include <span>
#include <string>
#include <vector>

namespace quorax {

// True when standard error is a terminal that is none of the descriptors given (those that
// carry the caller's line): the sysop's own terminal.
bool StandardErrorIsOwnTerminal(std::span<const int> lineDescriptors);

// Writes each line to standard error after "quorax: ", as Printable shows it.
void WriteToStandardError(const std::vector<std::string>& lines);

}  // namespace quorax
